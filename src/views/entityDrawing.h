#pragma once
// How entity classes draw their entities in a 2D view: the walk of the tree with the pens each
// level passes on, point entities (class box, angle indicator, class name, light radius, target
// links), embedded maps, template previews, and the highlighted drawing of selected entities.
// The operations take the class whose behaviour runs explicitly: a closed group draws its
// children with its own rules.

#include "views/mapDrawing.h"

#include <cstdint>

class entityClass;

// The walk from `e`; nothing is drawn until `start` is reached (none: everything is drawn).
void drawTree(const entityClass& cls, drawContext& ctx, const entity& e, const entity* start,
              const pos& view, const mapRect& rect, uint32_t flags);
// drawTree with the entity's own class.
void drawTree(drawContext& ctx, const entity& e, const entity* start, const pos& view,
              const mapRect& rect, uint32_t flags);
void drawEntity(const entityClass& cls, drawContext& ctx, const entity& e, const pos& view,
                const mapRect& rect, uint32_t flags);
void drawSelected(const entityClass& cls, drawContext& ctx, const entity& e, const pos& view,
                  uint32_t flags);
// drawSelected with the entity's own class.
void drawSelected(drawContext& ctx, const entity& e, const pos& view, uint32_t flags);

// Angle -1 up, -2 down, otherwise degrees, at the pixel (px, py).
void drawAngleIndicator(drawContext& ctx, int16_t angle, int32_t px, int32_t py, const pos& view);
void drawLightCircle(drawContext& ctx, int32_t cu, int32_t cv, int32_t radius, const pos& view);
// The direction in degrees (0..360) from a link's target pixel back to its source pixel.
int linkAngle(int32_t dx, int32_t dy);
// The mean of the brush centres in the entity's subtree; (0, 0, 0) when there is none.
vec3 subtreeCentre(const entity& e);
// The pen a layer's colour keys give, when it has all three.
bool layerPen(const entity& layer, pen& out);
