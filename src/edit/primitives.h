#pragma once
// The six primitive generators: each fills a brush with the faces of a basic solid that fits the
// box given by a start corner s and a size d. Columns, pyramids, spheres and hemispheres always
// stand along z, and the wedge always slopes in the y-z plane.
//
// s and d are changed in place: an extent below 0.01 in size becomes 1 (with its sign), and the
// wedge, pyramid, sphere and hemisphere turn every negative extent into a positive one starting
// at the opposite corner. The callers read d back for their messages.
//
// A generator refuses, with a message and the brush untouched, a shape of fewer than 3 sides or
// one that needs more faces than a brush holds.

#include "geometry/vec3.h"

class brush;
class texture;

// Faces in the order +y, -y, -x, +x, -z, +z (for positive sizes).
bool makeCuboid(brush& b, vec3& s, vec3& d, texture* tex);
// Faces: slope, -y, -x, +x, -z. Full height at y = s.y, sloping down to the bottom at
// y = s.y + d.y.
bool makeWedge(brush& b, vec3& s, vec3& d, texture* tex);
// An n-sided prism: top, bottom, then the sides tangent to the ellipse inscribed in the box's x-y
// rectangle.
bool makeColumn(brush& b, vec3& s, vec3& d, texture* tex, int sides);
// Base, then the n triangular sides; the base corners lie on the inscribed ellipse.
bool makePyramid(brush& b, vec3& s, vec3& d, texture* tex, int sides);
// sides x strips faces, strip by strip from the top, side by side; corners on the inscribed
// ellipsoid. The poles' strips are triangles.
bool makeSphere(brush& b, vec3& s, vec3& d, texture* tex, int sides, int strips);
// The upper half of the sphere in the same box, then its base at mid-height.
bool makeHemisphere(brush& b, vec3& s, vec3& d, texture* tex, int sides, int strips);
