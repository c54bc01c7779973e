#pragma once
// The 3D camera's own matrix arithmetic: the perspective, the look-at transformation, the pick
// region and the rotations its navigation makes, with the conventions of the fixed-function
// pipeline (column-major 4 x 4 matrices, angles in degrees). Both renderers share it; nothing
// here draws.

#include "geometry/vec3.h"

#include <array>

// Column-major: element (row r, column c) is m[c * 4 + r], as the fixed-function pipeline loads it.
using mat4 = std::array<double, 16>;

mat4 identityMatrix();
// a x b: the transformation b first, then a.
mat4 multiply(const mat4& a, const mat4& b);

// A symmetric frustum of `fovy` degrees vertically, `aspect` = width / height.
mat4 perspectiveMatrix(double fovy, double aspect, double nearPlane, double farPlane);
// The view from `eye` towards `centre`, `up` pointing up on screen (it need not be at right angles
// to the view direction). A degenerate view (eye on centre, up along it) gives the identity.
mat4 lookAtMatrix(const vec3& eye, const vec3& centre, const vec3& up);
// The region of `width` x `height` pixels around window pixel (x, y) (y counted upwards from the
// bottom) blown up to fill the viewport (left, bottom, width, height).
mat4 pickRegionMatrix(double x, double y, double width, double height,
                      const std::array<int, 4>& viewport);

// `v` turned by `degrees` about `axis` (normalised here) by the rotation matrix of the
// fixed-function pipeline: counter-clockwise looking down the axis towards the origin.
vec3 rotateAbout(const vec3& v, const vec3& axis, double degrees);

// A point through a matrix, divided by w: normalised device coordinates. w = 0 gives NaNs.
std::array<double, 3> transformPoint(const mat4& m, const vec3& p);

// The pose of a camera and how navigation changes it. Angles of `move` are 0.0125 radians per
// unit; distances map units.
constexpr double RADIANS_PER_UNIT = 0.0125;

struct cameraPose {
    vec3 position{0, 0, -4.5f};
    vec3 direction{1, 0, 0}; // unit length
    vec3 up{0, 0, 1};

    // Turns in the order yaw (about up), pitch (about the side vector, direction and up together),
    // roll (about the direction), renormalises the direction, then moves along the turned axes:
    // strafe to the right, rise downwards, back backwards. A positive yaw turns right, a positive
    // pitch looks down, a positive roll rolls left.
    void move(int yaw, int pitch, int roll, int strafe, int rise, int back);
    // At (x, y, z), upright, looking along the horizontal direction `yaw` degrees counter-clockwise
    // from +x seen from above.
    void placeAt(float x, float y, float z, float yaw);
    // Looks towards `point` on every axis but `keptAxis`, whose direction and up components stay.
    void lookAt(const vec3& point, int keptAxis);
    // The look-at transformation of this pose.
    mat4 viewMatrix() const;
};
