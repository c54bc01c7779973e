#pragma once
// Finding entities under the pointer and inside a rubber band in a 2D view. Entities in hidden or
// disabled layers and hidden entities are never found; a closed group is found as a whole.

#include <cstdint>
#include <vector>

class entity;
class pos;

// Whether the entity can be picked at all (its class says it is visible and enabled).
bool isSelectable(const entity& e);

// The entity whose class box contains pixel (x, y) (left and top inclusive), else the first hit
// among its children in order; none when nothing is hit.
entity* pickPoint(entity& e, int x, int y, const pos& view);

// The limits of a brush pick: with `smart`, brushes at least as large as the visible extent on
// either view axis are passed over; only brushes whose top on the depth axis lies strictly
// between depthMin and depthMax count.
struct brushPick {
    bool smart = false;
    int32_t extentU = 0;
    int32_t extentV = 0;
    int32_t depthMin = -10000;
    int32_t depthMax = 10000;
};

// The brush under map point (u, v) nearest the viewer (the highest top on the depth axis, the
// first of equal ones): a face seen from the view that contains the point in its outline, its
// points truncated to whole units. A closed group is answered for any of its members.
entity* pickBrush(entity& e, int32_t u, int32_t v, const pos& view, const brushPick& limits);

// Whether (u, v) lies inside the outline of a polygon of whole-unit points: edges crossing the
// segment from (u, -10000) up to (u, v) are counted, an edge counting when u lies in
// [min(u1, u2), max(u1, u2)), so a ray through a vertex counts once.
struct outlinePoint {
    int32_t u = 0;
    int32_t v = 0;
};
bool insideOutline(const std::vector<outlinePoint>& outline, int32_t u, int32_t v);

// What a rubber band collects, from the root down (the children of closed groups are not
// visited). The band is (umin, vmin)-(umax, vmax) on the view axes, unbounded in depth.
enum class bandRule : uint8_t {
    intersecting, // brushes whose solid shares a volume with the band
    inside,       // entities with faces whose whole bounds lie in the band
    centreInside, // entities with faces whose bounds' centre lies in the band
    pointsOnly,   // point entities whose origin lies in the band
};
struct band {
    int32_t umin = 0;
    int32_t vmin = 0;
    int32_t umax = 0;
    int32_t vmax = 0;
};
// `withPoints` adds point entities whose origin lies in the band (Shift).
void collectInBand(entity& root, const pos& view, const band& area, bandRule rule, bool withPoints,
                   std::vector<entity*>& out);
