/*
 * Turns the preview a tool asks for into an overlayShape and later draws that shape on a canvas.
 * The xor functions fill in a shape and hand it to record, which stores it in the caller's
 * variable and asks the view's window to redraw its overlays; nothing is painted at that moment.
 * When painting, drawOverlayShape skips what shown rejects, draws lines, markers and paths
 * directly, and takes the polygon of the other kinds from overlayCorners. Recorded shapes hold
 * window pixels, so they do not follow a later scroll or zoom until they are recorded again.
 */
#include "views/overlay.h"

#include "geometry/degrees.h"
#include "views/mapDrawing.h"
#include "views/pos.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

bool overlayShape::shown() const {
    switch (kind) {
    case overlayKind::none:
        return false;
    case overlayKind::markers:
    case overlayKind::path:
        return !points.empty();
    default:
        // The two-corner kinds, lines included, count as empty when both x values are equal,
        // whatever their y values are.
        return x1 != x2;
    }
}

namespace {

// Erasing stores a default shape, whose kind is none. The redraw is requested in both cases,
// because an erased shape must also disappear from the window. Without a window the shape is still
// stored.
void record(overlayShape& recorded, pos& view, overlayShape shape, bool draw) {
    recorded = draw ? std::move(shape) : overlayShape{};
    if (view.window)
        view.window->invalidateOverlay();
}

overlayShape boxShape(overlayKind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int16_t offset = 0, int16_t corner = 0) {
    overlayShape s;
    s.kind = kind;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.offset = offset;
    s.corner = corner;
    return s;
}

} // namespace

void xorRect(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             bool draw) {
    record(recorded, view, boxShape(overlayKind::rect, x1, y1, x2, y2), draw);
}
void xorSkewV(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int16_t offset, bool draw) {
    record(recorded, view, boxShape(overlayKind::skewV, x1, y1, x2, y2, offset), draw);
}
void xorSkewU(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int16_t offset, bool draw) {
    record(recorded, view, boxShape(overlayKind::skewU, x1, y1, x2, y2, offset), draw);
}
void xorBevel(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
              int16_t offset, int16_t corner, bool draw) {
    record(recorded, view, boxShape(overlayKind::bevel, x1, y1, x2, y2, offset, corner), draw);
}
void xorRotated(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                int16_t degrees, bool draw) {
    // The angle travels in the shape's offset field; overlayCorners reads it back from there as
    // degrees.
    record(recorded, view, boxShape(overlayKind::rotated, x1, y1, x2, y2, degrees), draw);
}
void xorLine(overlayShape& recorded, pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
             bool draw) {
    record(recorded, view, boxShape(overlayKind::line, x1, y1, x2, y2), draw);
}
void xorMarkers(overlayShape& recorded, pos& view, std::vector<canvasPoint> centres, bool draw) {
    overlayShape s;
    s.kind = overlayKind::markers;
    s.points = std::move(centres);
    record(recorded, view, std::move(s), draw);
}
void xorPath(overlayShape& recorded, pos& view, const std::vector<vec3>& points, bool draw) {
    overlayShape s;
    s.kind = overlayKind::path;
    // Projection happens here, once, with the view's present origin and scale; only the resulting
    // pixels are kept.
    for (const vec3& p : points)
        s.points.push_back(
            {view.screenU(std::trunc(p[view.orienu])), view.screenV(std::trunc(p[view.orienv]))});
    record(recorded, view, std::move(s), draw);
}

std::vector<canvasPoint> overlayCorners(const overlayShape& s, const pos& view) {
    const int32_t x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2, o = s.offset;
    switch (s.kind) {
    case overlayKind::rect:
        return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    case overlayKind::skewV:
        // The x2 edge slides along y while the x1 edge stays. With (10,10)-(50,30) and offset 5
        // the corners are (10,10), (50,15), (50,35), (10,30).
        return {{x1, y1}, {x2, y1 + o}, {x2, y2 + o}, {x1, y2}};
    case overlayKind::skewU:
        // The y1 edge slides along x while the y2 edge stays. The list starts at (x1, y2), but the
        // corners still follow each other around the outline, so the polygon does not cross
        // itself.
        return {{x1, y2}, {x1 + o, y1}, {x2 + o, y1}, {x2, y2}};
    case overlayKind::bevel: {
        std::vector<canvasPoint> c{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        // Values 0 to 3 shift that corner in x, and 4 to 7 shift corner 0 to 3 in y: 6 moves (x2,
        // y2) to (x2, y2 + o). Other values leave the plain rectangle.
        const int corner = s.corner;
        if (corner >= 0 && corner < 4)
            c[static_cast<std::size_t>(corner)].x += o;
        else if (corner >= 4 && corner < 8)
            c[static_cast<std::size_t>(corner % 4)].y += o;
        return c;
    }
    case overlayKind::rotated: {
        // Rotated in map units about the view's drag anchor, then projected.
        const float c = cosDeg(o);
        const float sn = sinDeg(o);
        const float au = static_cast<float>(view.snap.x);
        const float av = static_cast<float>(view.snap.y);
        std::vector<canvasPoint> out;
        const canvasPoint corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        for (const canvasPoint& p : corners) {
            // Map v runs against pixel y, so rotating the pixels themselves would turn the shape
            // the other way. A corner 10 units along u from the anchor, turned by 90 degrees,
            // lands 10 units along v from it.
            const float du = static_cast<float>(view.mapU(p.x)) - au;
            const float dv = static_cast<float>(view.mapV(p.y)) - av;
            out.push_back(
                {view.screenU(au + du * c - dv * sn), view.screenV(av + du * sn + dv * c)});
        }
        return out;
    }
    default:
        return {};
    }
}

// The absolute differences make the label independent of the direction in which the band was
// dragged.
std::string rubberBandLabel(const pos& view, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    char text[48];
    std::snprintf(text, sizeof text, "%ldx%ld",
                  static_cast<long>(std::labs(static_cast<long>(view.mapU(x2)) - view.mapU(x1))),
                  static_cast<long>(std::labs(static_cast<long>(view.mapV(y2)) - view.mapV(y1))));
    return text;
}

void drawOverlayShape(canvas& dc, const pos& view, const overlayShape& s) {
    if (!s.shown())
        return;
    dc.setPen(viewPens::rubberBand);
    // No fill, so the map already drawn stays visible inside the shape.
    dc.setFill(fill::none());
    switch (s.kind) {
    case overlayKind::line:
        dc.line(s.x1, s.y1, s.x2, s.y2);
        break;
    case overlayKind::markers:
        for (const canvasPoint& p : s.points)
            dc.rectangle(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
        break;
    case overlayKind::path:
        dc.polyline(s.points.data(), s.points.size());
        for (const canvasPoint& p : s.points)
            dc.rectangle(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
        break;
    default: {
        const std::vector<canvasPoint> c = overlayCorners(s, view);
        dc.polygon(c.data(), c.size());
        if (s.kind == overlayKind::rect) {
            const std::string label = rubberBandLabel(view, s.x1, s.y1, s.x2, s.y2);
            dc.setFont(labelFont(0));
            const auto [w, h] = dc.measureText(label);
            const int32_t bw = std::abs(s.x2 - s.x1);
            const int32_t bh = std::abs(s.y2 - s.y1);
            // The label is left out unless it is strictly smaller than the rectangle in both
            // directions.
            if (w < bw && h < bh) {
                dc.setMode(drawMode::exclusiveOr);
                dc.text((s.x1 + s.x2) / 2 - w / 2, (s.y1 + s.y2) / 2 - h / 2, label,
                        {255, 255, 255});
                // The canvas must go back to copy mode, or whatever is drawn on it next would be
                // combined by exclusive or as well.
                dc.setMode(drawMode::copy);
            }
        }
        break;
    }
    }
    dc.flush();
}
