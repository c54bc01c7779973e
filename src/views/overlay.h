#pragma once
// Drag previews: the rubber band and the other shapes a tool shows while the mouse moves. A
// tool records the shape it shows; the view draws it over the map it has already drawn, so
// moving the shape never draws the map again. Setting a shape replaces the recorded one;
// setting none erases it.

#include "geometry/vec3.h"
#include "platform/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class pos;

enum class overlayKind : uint8_t { none, rect, skewV, skewU, bevel, rotated, line, markers, path };

struct overlayShape {
    overlayKind kind = overlayKind::none;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int16_t offset = 0;
    int16_t corner = 0;
    // Marker centres or path points in window pixels.
    std::vector<canvasPoint> points;

    bool shown() const;
};

// Each replaces the recorded shape with the new one when `draw` is set (a shape with x1 = x2 is
// recorded but not shown), or erases it when not, and asks the view to draw its overlays again.
void xorRect(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             bool draw);
void xorSkewV(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int16_t offset, bool draw);
void xorSkewU(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int16_t offset, bool draw);
void xorBevel(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int16_t offset, int16_t corner, bool draw);
void xorRotated(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                int16_t degrees, bool draw);
void xorLine(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             bool draw);
void xorMarkers(overlayShape& recorded, pos& view, std::vector<canvasPoint> centres, bool draw);
// World points, each coordinate truncated, projected with the view.
void xorPath(overlayShape& recorded, pos& view, const std::vector<vec3>& points, bool draw);

// The polygon of a shape in window pixels (rect, skews, bevel, rotated): the corners in order.
std::vector<canvasPoint> overlayCorners(const overlayShape& s, const pos& view);
// "%ldx%ld": the rubber band's size in map units.
std::string rubberBandLabel(const pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Draws the shape with the rubber-band pen (and the size label of a rectangle when it fits).
void drawOverlayShape(canvas& dc, const pos& view, const overlayShape& s);
