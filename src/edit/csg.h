#pragma once
// Constructive solid geometry on convex brushes, always by splitting brushes with planes:
// Subtract cuts the selected brushes out of every brush they touch, Intersect keeps the common
// part of two objects under a new group "CSGed father", and makeConvex splits a brush that vertex
// editing bent along its own face planes. The pieces are new plain brushes that become children
// of the entity they were cut from; every command records one undo step.

#include "geometry/plane.h"

#include <vector>

class brush;
class entity;
class mapEntity;

enum class splitOutcome {
    noFaces, // the source has no faces: both outputs are empty
    split,   // the outputs hold the parts in front of and behind the plane (either may be empty)
    tooManyFaces, // a part would need more faces than a brush holds: both outputs are empty
};

// `outside` receives the part of `source` in front of the plane and `inside` the part behind it,
// each closed by a cap on the plane with the texture settings of the source's first face. A part
// left with fewer than 3 source faces, or that does not build into a solid, is empty. A source
// wholly on one side (at most touching the plane) is copied to that side as it is.
splitOutcome splitBrush(const brush& source, const plane& p, brush& outside, brush& inside);

// What a CSG operation could not do, for the message at its end.
struct csgReport {
    int leftWhole = 0; // cuts refused because a piece would have needed too many faces
};

// Cuts `cutter` out of `target` and its subtree: where the brush boxes overlap, the target's own
// brush is replaced by the pieces that lie outside the cutter, which become its children. A
// target that is hidden or locked is left alone with its subtree. A target of which nothing lies
// inside the cutter keeps its brush. Faces of the cutter without a normal are skipped.
// Answers the entities whose brush lay wholly inside the cutter and is now empty.
std::vector<entity*> subtractBrush(entity& target, const brush& cutter, csgReport& report);

// Appends to `result` the part of `a`'s own brush that lies inside `cutter`, then does the same
// for the children of a closed group.
void intersectEntity(const entity& a, const brush& cutter, entity& result, csgReport& report);

// Splits a non-convex brush along those of its own face planes that have winding points of other
// faces on both sides; the pieces become its children.
void makeConvex(entity& e);
void splitByPlanes(entity& e, const std::vector<plane>& planes);

// The Subtract command: the selected entities cut every visible, unlocked brush of the map they
// overlap, as one undo step. The cutters stay in the map, selected. False when nothing was
// selected.
bool subtractSelection(mapEntity& document);

// The Intersect command on exactly two selected entities: both are replaced by the group
// "CSGed father" holding the common part (nothing when they do not meet). Refused with a message,
// the map unchanged, when either has no faces of its own or when a piece of the common part would
// need more faces than a brush holds. False when nothing was done.
bool intersectSelection(mapEntity& document);

// Tells the user about the targets left whole (nothing when there are none).
void reportCsg(const csgReport& report);
