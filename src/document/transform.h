#pragma once
// Moving, scaling, mirroring, rotating, shearing and tapering brushes and entities. Every
// operation moves the winding points and takes each face's plane back from its moved points
// (rebuildFaces), so the faces keep their texture settings and the texture is projected afresh
// where the face now is. Entity origins are truncated toward zero after every operation; winding
// points stay floats.

#include "geometry/matrix.h"
#include "geometry/vec3.h"

#include <cstdint>

class brush;
class entity;

// ---- brushes ---------------------------------------------------------------------------------

// Every winding point and the box move by v.
void translateBrush(brush& b, const vec3& v);
// Every winding point p becomes M (p - centre) + centre; the box is recomputed. A matrix with a
// negative determinant mirrors: the winding of every face is then reversed so that the faces keep
// facing outward.
void transformBrush(brush& b, const matrix& m, const vec3& centre);
// transformBrush with the diagonal matrix of s.
void scaleBrush(brush& b, const vec3& s, const vec3& centre);
// Shear: for each axis i, p[i] += shift[i] * (p[a[i]] - m[a[i]]) / (n[a[i]] - m[a[i]]), where a
// names the axis that drives each axis's shift (computed from the point before the shear).
void skewBrush(brush& b, const vec3& shift, const vec3& m, const vec3& n, int a0, int a1, int a2);
// Taper: the extent along axis a becomes a linear function of the position along axis b. With
// t = (p[b] - m[b]) / (n[b] - m[b]), the interval m[a]..n[a] maps onto lo..hi where
// lo = lo0 + t (lo1 - lo0) and hi = hi0 + t (hi1 - hi0).
void taperBrush(brush& b, float lo0, float lo1, float hi0, float hi1, int a, int bAxis,
                const vec3& m, const vec3& n);

// ---- entities: the entity's own brush, its origin (truncated) and all its descendants --------

void translateEntity(entity& e, const vec3& v);
void transformEntity(entity& e, const matrix& m, const vec3& centre);
void scaleEntity(entity& e, const vec3& s, const vec3& centre);
// Scales and moves so that the box from..to fits the box onto (an axis of zero size in the
// source box keeps its size and only moves).
void scaleEntityToBox(entity& e, const vec3& fromMins, const vec3& fromMaxs, const vec3& toMins,
                      const vec3& toMaxs);
void skewEntity(entity& e, const vec3& shift, const vec3& m, const vec3& n, int a0, int a1, int a2);
void taperEntity(entity& e, float lo0, float lo1, float hi0, float hi1, int a, int bAxis,
                 const vec3& m, const vec3& n);

// The origin truncated toward zero, held to the range of the 16-bit values origins are set with.
int16_t truncatedCoordinate(float v);
