#pragma once
// The box an entity and its subtree really occupy: brushes by their faces, point entities by
// their class box around the origin, embedded maps and template instances by their own boxes.
// Entities that occupy nothing (a group's own empty brush, a layer) add nothing, unlike the class
// boxes, which place them at 10000 so that a faceless group is never picked in the middle of a
// level. Scaling, flipping and hollowing about a box need the real one.

#include "geometry/vec3.h"

class entity;

// False when nothing in the subtree occupies space.
bool entityBounds(const entity& e, vec3& mins, vec3& maxs);
