#pragma once
// Three-component vectors and their helpers. Windings, boxes and views stay in single precision:
// they are derived, and the tolerances that judge them (0.1) dwarf a float's error. A face's
// defining points and its plane are double (dvec3): a map's decimal coordinates must come back
// exactly, and the plane must be the one the game's compiler computes from the same points.

#include <array>
#include <cmath>

using vec3 = std::array<float, 3>;
using dvec3 = std::array<double, 3>;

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

// ---- double precision ----------------------------------------------------------------------

inline dvec3 toDouble(const vec3& a) {
    return {a[0], a[1], a[2]};
}
inline vec3 toFloat(const dvec3& a) {
    return {static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])};
}

inline double dot(const dvec3& a, const dvec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A winding point against a plane normal: in double, so that the side a point falls on does not
// depend on the rounding of a product.
inline double dot(const vec3& a, const dvec3& b) {
    return static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
           static_cast<double>(a[2]) * b[2];
}

inline dvec3 cross(const dvec3& a, const dvec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

inline dvec3 subtract(const dvec3& a, const dvec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

inline dvec3 add(const dvec3& a, const dvec3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

inline dvec3 scale(const dvec3& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}

inline double length(const dvec3& a) {
    return std::sqrt(dot(a, a));
}

inline dvec3 normalise(const dvec3& a) {
    const double len = length(a);
    if (len == 0.0)
        return {0, 0, 0};
    return {a[0] / len, a[1] / len, a[2] / len};
}
