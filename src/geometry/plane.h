#pragma once

#include "geometry/vec3.h"

// A unit normal and a distance: p is on the plane when p . normal = distance; the front side is
// where p . normal - distance is positive.
struct plane {
    vec3 normal{0, 0, 0};
    float distance = 0;
};

// The plane through a, b, c: normal = normalise((a - b) x (c - b)), distance = b . normal.
// Collinear points give a zero normal (and distance 0) rather than NaNs.
inline plane planeFromPoints(const vec3& a, const vec3& b, const vec3& c) {
    plane p;
    p.normal = normalise(cross(subtract(a, b), subtract(c, b)));
    p.distance = dot(b, p.normal);
    return p;
}

inline plane reversed(const plane& p) {
    return {{-p.normal[0], -p.normal[1], -p.normal[2]}, -p.distance};
}
