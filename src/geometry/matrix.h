#pragma once
// A small dense matrix of floats, indexed (row, column). Rows are input axes and columns output
// axes: a 3 x 3 matrix maps p to p' with p'[i] = sum over k of M(k, i) * p[k].
//
// The Matrix and Duplicate dialogs hand over 4 x 4 matrices: the 3 x 3 part is the linear map,
// row 3 (columns 0 to 2) the translation, column 3 (rows 0 to 2) the anchor point and M(3, 3) the
// repeat count.

#include "geometry/vec3.h"

#include <array>

class matrix {
  public:
    static constexpr int MAX_SIZE = 4;

    // A rows x columns matrix of zeros (each at most MAX_SIZE).
    matrix(int rows, int columns);

    static matrix identity(int size);
    // The 3 x 3 diagonal matrix of `s`.
    static matrix diagonal(const vec3& s);
    // The 3 x 3 rotation by `degrees` about `axis`, whole degrees (cosDeg / sinDeg): for the z
    // axis x' = cos a x - sin a y, y' = sin a x + cos a y.
    static matrix rotation(int axis, int degrees);

    int rows() const { return rowCount; }
    int columns() const { return columnCount; }

    float& operator()(int row, int column) { return cells[index(row, column)]; }
    float operator()(int row, int column) const { return cells[index(row, column)]; }

    // The linear map of the top-left 3 x 3 part applied to p.
    vec3 apply(const vec3& p) const;
    // The determinant of the top-left 3 x 3 part (the cells missing from a smaller matrix count as
    // those of the identity). Its sign tells a mirror from a rotation.
    double determinant() const;
    // Every cell is a finite number.
    bool isFinite() const;

    // The parts of a dialog's 4 x 4 matrix.
    vec3 translation() const { return {(*this)(3, 0), (*this)(3, 1), (*this)(3, 2)}; }
    vec3 anchor() const { return {(*this)(0, 3), (*this)(1, 3), (*this)(2, 3)}; }
    float repeatCount() const { return (*this)(3, 3); }

  private:
    static int index(int row, int column) { return row * MAX_SIZE + column; }
    // A cell of the 3 x 3 part, or the identity's value when the matrix is smaller.
    float linear(int row, int column) const;

    int rowCount;
    int columnCount;
    std::array<float, MAX_SIZE * MAX_SIZE> cells{};
};
