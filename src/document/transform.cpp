/*
 * Maps the winding points of brushes and, by recursion, whole entity trees. The brush functions
 * share one order: move the points, bring the box up to date, then call rebuildFaces, which needs
 * the points in their final place. The entity functions apply the same map to the entity's own
 * brush, its origin if it has one, and its children, with the centre or reference box passed down
 * unchanged, so the parts keep their relation to each other. Scaling and general transforms end in
 * affineEntity; translation, shear and taper have recursions of their own.
 */
#include "document/transform.h"

#include "document/brushBuild.h"
#include "document/entity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Calls f(point) for every winding point of every face.
template <class F> void forEachPoint(brush& b, F&& f) {
    for (const auto& fc : b.getFaces())
        if (fc && fc->w)
            for (windingPoint& wp : fc->w->points)
                f(wp.p);
}

// Run after the points have moved; without the reset, the old extent would stay in the box.
void recomputeBox(brush& b) {
    b.resetBox();
    forEachPoint(b, [&](vec3& p) { b.extendBox(p); });
}

// p' = M (p - centre) + centre + offset, for the winding points of one brush.
void affineBrush(brush& b, const matrix& m, const vec3& centre, const vec3& offset) {
    b.resetBox();
    forEachPoint(b, [&](vec3& p) {
        // The offset is added after the matrix and so is not scaled: with factor 2, centre 10 and
        // offset 5, 13 becomes 3 * 2 + 10 + 5 = 21.
        p = add(add(m.apply(subtract(p, centre)), centre), offset);
        b.extendBox(p);
    });
    // Decided by the determinant rather than by the signs of the diagonal: a rotation by 180
    // degrees has two negative diagonal cells and is no mirror, and a matrix typed into the
    // dialog can mirror with a positive diagonal.
    if (m.determinant() < 0)
        for (const auto& fc : b.getFaces())
            if (fc && fc->w)
                std::reverse(fc->w->points.begin(), fc->w->points.end());
    // Must follow the reversal, since each plane is taken from its points in their order.
    rebuildFaces(b);
}

void affineEntity(entity& e, const matrix& m, const vec3& centre, const vec3& offset) {
    affineBrush(e.getBrush(), m, centre, offset);
    if (e.hasOrigin()) {
        const vec3 o = add(add(m.apply(subtract(e.origin, centre)), centre), offset);
        e.setOrigin(truncatedCoordinate(o[0]), truncatedCoordinate(o[1]),
                    truncatedCoordinate(o[2]));
    }
    for (entity* child : e.getEntityList())
        affineEntity(*child, m, centre, offset);
}

// Grows linearly from 0 at m to the full shift at n, and on past it for points outside: shift 8
// over 0..64 gives 2 at 16. A box without extent on the axis gives no shift instead of a division
// by zero.
float skewShift(const vec3& p, float shift, const vec3& m, const vec3& n, int axis) {
    const float span = n[axis] - m[axis];
    return span == 0 ? 0.0f : shift * (p[axis] - m[axis]) / span;
}

vec3 skewPoint(const vec3& p, const vec3& shift, const vec3& m, const vec3& n, const int a[3]) {
    vec3 out = p;
    // Each shift is read from p, not out, so the order of the axes doesn't matter.
    for (int i = 0; i < 3; ++i)
        out[i] += skewShift(p, shift[i], m, n, a[i]);
    return out;
}

// With both axes spanning 0..64, lo going 0 to 16 and hi 64 to 48, a point at 32 on bAxis gets the
// interval 8..56, so 16 on a becomes 8 + 48 * 16 / 64 = 20.
float taperCoordinate(const vec3& p, float lo0, float lo1, float hi0, float hi1, int a, int bAxis,
                      const vec3& m, const vec3& n) {
    const float spanB = n[bAxis] - m[bAxis];
    const float spanA = n[a] - m[a];
    if (spanA == 0 || spanB == 0)
        return p[a];
    const float t = (p[bAxis] - m[bAxis]) / spanB;
    const float lo = lo0 + t * (lo1 - lo0);
    const float hi = hi0 + t * (hi1 - hi0);
    return lo + (hi - lo) * (p[a] - m[a]) / spanA;
}

bool validAxis(int axis) {
    return axis >= 0 && axis < 3;
}

} // namespace

int16_t truncatedCoordinate(float v) {
    // Only NaN differs from itself; it would pass both range checks below and reach the cast.
    if (!(v == v))
        return 0;
    const float t = std::trunc(v);
    // Clamped before the cast, which is undefined for values out of range: 40000.7 gives 32767,
    // -3.9 gives -3.
    if (t <= std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::min();
    if (t >= std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(t);
}

void translateBrush(brush& b, const vec3& v) {
    // An empty brush keeps its empty box: moving the 99999 markers would make it look filled.
    if (b.getNumFaces() == 0)
        return;
    forEachPoint(b, [&](vec3& p) { p = add(p, v); });
    // A move keeps the extents, so the box shifts without a second pass over the points.
    b.mins = add(b.mins, v);
    b.maxs = add(b.maxs, v);
    rebuildFaces(b);
}

void transformBrush(brush& b, const matrix& m, const vec3& centre) {
    affineBrush(b, m, centre, {0, 0, 0});
}

void scaleBrush(brush& b, const vec3& s, const vec3& centre) {
    transformBrush(b, matrix::diagonal(s), centre);
}

void skewBrush(brush& b, const vec3& shift, const vec3& m, const vec3& n, int a0, int a1, int a2) {
    if (!validAxis(a0) || !validAxis(a1) || !validAxis(a2))
        return;
    const int a[3] = {a0, a1, a2};
    forEachPoint(b, [&](vec3& p) { p = skewPoint(p, shift, m, n, a); });
    recomputeBox(b);
    rebuildFaces(b);
}

void taperBrush(brush& b, float lo0, float lo1, float hi0, float hi1, int a, int bAxis,
                const vec3& m, const vec3& n) {
    if (!validAxis(a) || !validAxis(bAxis))
        return;
    forEachPoint(b,
                 [&](vec3& p) { p[a] = taperCoordinate(p, lo0, lo1, hi0, hi1, a, bAxis, m, n); });
    recomputeBox(b);
    rebuildFaces(b);
}

void translateEntity(entity& e, const vec3& v) {
    translateBrush(e.getBrush(), v);
    // The fraction is dropped at each call: two moves by 0.5 leave an origin at 10, while the
    // winding points advance by 1.
    if (e.hasOrigin())
        e.setOrigin(truncatedCoordinate(e.origin[0] + v[0]),
                    truncatedCoordinate(e.origin[1] + v[1]),
                    truncatedCoordinate(e.origin[2] + v[2]));
    for (entity* child : e.getEntityList())
        translateEntity(*child, v);
}

void transformEntity(entity& e, const matrix& m, const vec3& centre) {
    affineEntity(e, m, centre, {0, 0, 0});
}

void scaleEntity(entity& e, const vec3& s, const vec3& centre) {
    transformEntity(e, matrix::diagonal(s), centre);
}

void scaleEntityToBox(entity& e, const vec3& fromMins, const vec3& fromMaxs, const vec3& toMins,
                      const vec3& toMaxs) {
    vec3 s{1, 1, 1};
    for (int axis = 0; axis < 3; ++axis) {
        const float from = fromMaxs[axis] - fromMins[axis];
        if (from != 0)
            s[axis] = (toMaxs[axis] - toMins[axis]) / from;
    }
    // Scaling about fromMins leaves that corner in place, and the offset then carries it to
    // toMins: from 10..20 onto 100..150 the factor is 5, and 14 becomes 4 * 5 + 10 + 90 = 120.
    affineEntity(e, matrix::diagonal(s), fromMins, subtract(toMins, fromMins));
}

void skewEntity(entity& e, const vec3& shift, const vec3& m, const vec3& n, int a0, int a1,
                int a2) {
    // Checked here as well as in skewBrush, because the axes also index the origin below.
    if (!validAxis(a0) || !validAxis(a1) || !validAxis(a2))
        return;
    skewBrush(e.getBrush(), shift, m, n, a0, a1, a2);
    if (e.hasOrigin()) {
        const int a[3] = {a0, a1, a2};
        const vec3 o = skewPoint(e.origin, shift, m, n, a);
        e.setOrigin(truncatedCoordinate(o[0]), truncatedCoordinate(o[1]),
                    truncatedCoordinate(o[2]));
    }
    for (entity* child : e.getEntityList())
        skewEntity(*child, shift, m, n, a0, a1, a2);
}

void taperEntity(entity& e, float lo0, float lo1, float hi0, float hi1, int a, int bAxis,
                 const vec3& m, const vec3& n) {
    if (!validAxis(a) || !validAxis(bAxis))
        return;
    taperBrush(e.getBrush(), lo0, lo1, hi0, hi1, a, bAxis, m, n);
    if (e.hasOrigin())
        e.setOriginAxis(
            a, truncatedCoordinate(taperCoordinate(e.origin, lo0, lo1, hi0, hi1, a, bAxis, m, n)));
    for (entity* child : e.getEntityList())
        taperEntity(*child, lo0, lo1, hi0, hi1, a, bAxis, m, n);
}
