#pragma once
// The three points a face is written with. A face read from a file and not given another plane
// since is written with the points it was read with, exactly; any other face with whole-number
// points chosen from its polygon so that they give its plane. The map check judges faces by these
// points, so that a map the editor writes passes the editor's check.

#include "geometry/plane.h"

#include <array>

struct face;

std::array<dvec3, 3> writtenFacePoints(const face& f);

// The plane the written points give (what reading the saved face back computes).
plane writtenFacePlane(const face& f);

// Rounded half away from zero to a whole number. Values beyond the range of an int (a texture
// offset can be anything a file held) are held at its ends; NaN gives 0.
int roundedInt(float v);
int roundedInt(double v);
