#pragma once

#include "geometry/vec3.h"

// A unit normal and a distance: p is on the plane when p . normal = distance; the front side is
// where p . normal - distance is positive. Double precision: a face's plane is computed from its
// three points as the game's compiler computes it, so a decimal map keeps its exact planes.
struct plane {
    dvec3 normal{0, 0, 0};
    double distance = 0;
};

// The plane through a, b, c: normal = normalise((a - b) x (c - b)), distance = b . normal.
// Collinear points give a zero normal (and distance 0) rather than NaNs.
inline plane planeFromPoints(const dvec3& a, const dvec3& b, const dvec3& c) {
    plane p;
    p.normal = normalise(cross(subtract(a, b), subtract(c, b)));
    p.distance = dot(b, p.normal);
    return p;
}

inline plane planeFromPoints(const vec3& a, const vec3& b, const vec3& c) {
    return planeFromPoints(toDouble(a), toDouble(b), toDouble(c));
}

inline plane reversed(const plane& p) {
    return {{-p.normal[0], -p.normal[1], -p.normal[2]}, -p.distance};
}

// The signed distance of a point from the plane (positive in front).
inline double distanceTo(const vec3& p, const plane& pl) {
    return dot(p, pl.normal) - pl.distance;
}
inline double distanceTo(const dvec3& p, const plane& pl) {
    return dot(p, pl.normal) - pl.distance;
}
