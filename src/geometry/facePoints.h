#pragma once
// Face points for a map file: a face line gives the face's plane by three points in whole
// numbers. The points are chosen so that reading the file back gives the face's own plane and
// polygon again, within the tolerances the map check and the round trip of a saved map hold
// planes to.

#include "geometry/plane.h"
#include "geometry/winding.h"

#include <array>
#include <functional>

using intPoint = std::array<int, 3>;

// Rounded half away from zero to a whole number for "%i". Values beyond the range of an int (a
// texture offset can be anything a file held) are held at its ends.
int roundedInt(float v);

// A point rounded for writing. `whole` tells whether it was whole before: a winding point within
// the editor's point tolerance of whole numbers is taken for the whole point it stands for (where
// two planes meet at a shallow angle, the float arithmetic of building moves their corner by a
// few hundredths, more than building's own snap removes).
intPoint roundPoint(const vec3& v, bool& whole);

// How far the plane through three whole-number points is from `target`, in units of the
// tolerances the map check and a saved map's round trip hold planes to: below 1 it is the same
// plane. Collinear points and a plane facing the other way are infinitely far.
double planeDeparture(const intPoint& a, const intPoint& b, const intPoint& c, const plane& target);

// The plane the polygon of a face lies in, fitted to all its corners (Newell's method), in double.
// The points are held to this plane rather than to the face's stored one: the map check rebuilds
// a face's plane from its first three corners, which on a short edge tilts it measurably, and a
// plane fitted to every corner comes out the same however the polygon was reached. The polygon
// runs clockwise seen from the front, so the fitted normal is turned round.
// `fallback` (the face's stored plane) when the polygon has fewer than three corners or no area.
plane polygonPlane(const winding& w, const plane& fallback);

// Whether a whole-number point is a corner of the solid the face bounds: every corner of a closed
// solid lies on at least two of its other faces.
using cornerTest = std::function<bool(const intPoint&)>;

// The three points a face line gives. The plain rule, the winding's first three points rounded,
// is unsafe for saving a map and reading it back: rounding the points of a slanted face tilts its
// plane (often by more than the map check tolerates), and the winding a read builds from the
// written plane may start at another corner, so the next save would write other points. So the
// winding is walked from its lowest corner (least x, then y, then z: the same corner whichever
// one building started at), and the points are the first of:
//   1. the first triple of whole-number winding points, in that walk, that gives the face's plane
//      (any triple taken in winding order keeps the face's orientation), when its points are
//      corners of the solid (`isCorner`);
//   2. the face's own defining points, when they are whole numbers and give its plane;
//   3. the triple of step 1 even when its points are no corners;
//   4. the walk's first three points rounded, when they give the plane;
//   5. the rounded triple (of winding points or defining points) that comes closest to it.
// A face is therefore never written without a plane, and with its own wherever whole numbers can
// express it; and reading the file back reproduces the plane and the polygon the choice came from,
// so a saved map saves to the same text again.
// `w` is the face's polygon, `definingPoints` the three points it was given by and `facePlane` its
// stored plane.
std::array<intPoint, 3> facePoints(const winding* w, const std::array<vec3, 3>& definingPoints,
                                   const plane& facePlane, const cornerTest& isCorner);
