/*
 * Builds small matrices and applies their 3 x 3 part to points. apply and determinant read cells
 * through linear, which fills in identity values where a matrix is smaller than 3 x 3, so row 3
 * and column 3 of a 4 x 4 matrix have no effect on either.
 */
#include "geometry/matrix.h"

#include "geometry/degrees.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <cmath>

// The sizes are clamped before the assertion reports a bad one, so later indexing by rows() and
// columns() stays inside the fixed storage.
matrix::matrix(int rows, int columns)
    : rowCount(std::clamp(rows, 0, MAX_SIZE)), columnCount(std::clamp(columns, 0, MAX_SIZE)) {
    CINDRAL_ASSERT(rows >= 0 && rows <= MAX_SIZE && columns >= 0 && columns <= MAX_SIZE);
}

matrix matrix::identity(int size) {
    matrix m(size, size);
    for (int i = 0; i < m.rows(); ++i)
        m(i, i) = 1;
    return m;
}

matrix matrix::diagonal(const vec3& s) {
    matrix m(3, 3);
    for (int i = 0; i < 3; ++i)
        m(i, i) = s[i];
    return m;
}

matrix matrix::rotation(int axis, int degrees) {
    matrix m = identity(3);
    // The two axes that turn, in the order that makes a positive angle counter-clockwise when
    // seen from the positive end of `axis`.
    const int u = (axis + 1) % 3;
    // For axis 2, u is 0 and v is 1: at 90 degrees m(0, 1) = 1 and m(1, 0) = -1, so (1, 0, 0) maps
    // to (0, 1, 0).
    const int v = (axis + 2) % 3;
    const float c = cosDeg(degrees);
    const float s = sinDeg(degrees);
    m(u, u) = c;
    m(u, v) = s;
    m(v, u) = -s;
    m(v, v) = c;
    return m;
}

float matrix::linear(int row, int column) const {
    if (row < rowCount && column < columnCount)
        return (*this)(row, column);
    return row == column ? 1.0f : 0.0f;
}

vec3 matrix::apply(const vec3& p) const {
    vec3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = linear(0, i) * p[0] + linear(1, i) * p[1] + linear(2, i) * p[2];
    return out;
}

double matrix::determinant() const {
    auto m = [this](int r, int c) { return static_cast<double>(linear(r, c)); };
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
           m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Unlike determinant, this also covers row 3 and column 3 when the matrix has them.
bool matrix::isFinite() const {
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columnCount; ++c)
            if (!std::isfinite((*this)(r, c)))
                return false;
    return true;
}
