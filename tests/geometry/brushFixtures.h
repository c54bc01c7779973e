#pragma once
// Small brushes for the geometry tests: faces given by exact planes, boxes, hand-made windings.

#include "document/entity.h"

#include <cmath>
#include <initializer_list>

// Adds a face on the plane p . n = d (n a unit vector): three points wound to face n, then the
// exact plane, so that tests are not at the mercy of the rounding of the points.
inline face* addPlane(brush& b, const dvec3& n, double d) {
    const dvec3 ref = std::fabs(n[2]) < 0.9 ? dvec3{0, 0, 1} : dvec3{1, 0, 0};
    const dvec3 u = normalise(cross(n, ref));
    const dvec3 v = cross(n, u);
    auto at = [&](double su, double sv) {
        return dvec3{n[0] * d + su * u[0] + sv * v[0], n[1] * d + su * u[1] + sv * v[1],
                     n[2] * d + su * u[2] + sv * v[2]};
    };
    face* f = b.addFace(at(64, 0), at(0, 0), at(0, 64));
    if (f)
        f->pl = {n, d};
    return f;
}

// The six faces of the box lo..hi, in the order +x, -x, +y, -y, +z, -z.
inline void addBox(brush& b, const vec3& lo, const vec3& hi) {
    for (int axis = 0; axis < 3; ++axis) {
        dvec3 n{0, 0, 0};
        n[axis] = 1;
        addPlane(b, n, hi[axis]);
        n[axis] = -1;
        addPlane(b, n, -lo[axis]);
    }
}

inline std::unique_ptr<winding> windingOf(std::initializer_list<vec3> points) {
    auto w = std::make_unique<winding>();
    for (const vec3& p : points)
        w->points.push_back({p, 0, 0});
    return w;
}
