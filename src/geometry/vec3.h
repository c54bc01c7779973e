#pragma once
// Three-component single-precision vectors and their helpers. Geometry stays in float: files and
// tests see the results of float arithmetic, so widening would change them.

#include <array>
#include <cmath>

using vec3 = std::array<float, 3>;

// Two points are the same point when every coordinate differs by less than this.
constexpr float POINT_EPSILON = 0.1f;

inline float dot(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline vec3 cross(const vec3& a, const vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline vec3 subtract(const vec3& a, const vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline vec3 add(const vec3& a, const vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline vec3 scale(const vec3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline vec3 multiplyAdd(const vec3& a, float s, const vec3& b) {
    return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]};
}

inline double length(const vec3& a) {
    return std::sqrt(static_cast<double>(a[0]) * a[0] + static_cast<double>(a[1]) * a[1] +
                     static_cast<double>(a[2]) * a[2]);
}

// a divided by its length. A zero vector stays zero instead of turning into NaNs, so a degenerate
// face is recognisable by its zero normal.
inline vec3 normalise(const vec3& a) {
    const double len = length(a);
    if (len == 0.0)
        return {0, 0, 0};
    return {static_cast<float>(a[0] / len), static_cast<float>(a[1] / len),
            static_cast<float>(a[2] / len)};
}

inline bool compare(const vec3& a, const vec3& b) { return a == b; }

inline bool pointsEqual(const vec3& a, const vec3& b) {
    return std::fabs(a[0] - b[0]) < POINT_EPSILON && std::fabs(a[1] - b[1]) < POINT_EPSILON &&
           std::fabs(a[2] - b[2]) < POINT_EPSILON;
}

// Rounds half away from zero: the integer part of v + 0.5 (v >= 0) or of v - 0.5.
inline float roundHalfAway(float v) {
    return v >= 0 ? std::trunc(v + 0.5f) : std::trunc(v - 0.5f);
}
