/*
 * Paints a 2D view in separate passes and supplies the brush drawing used by the entity walk.
 * paintMap fills the background, draws the grid and sends the tree through drawTree, which comes
 * back to drawBrush here; paintSelection and paintOverlay leave the drawing to the tool. The map
 * and selection passes use a drawContext, which remembers pen and fill and forwards only changes
 * to the canvas, so setting either on the canvas directly would put it out of step. In heights
 * mode paintMap stores the depth range in the view for drawBrush to read.
 */
#include "views/mapDrawing.h"

#include "document/bounds.h"
#include "document/entity.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "textures/texture.h"
#include "views/entityDrawing.h"
#include "views/pos.h"
#include "views/viewTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The map mode contributes at most one of the three colouring flags, and any other mode adds none.
// The settings are independent of it and of each other.
uint32_t drawFlagsFor(uint8_t mapMode, const drawSettings& settings) {
    uint32_t flags = 0;
    if (mapMode == 2)
        flags |= drawFlag::heights;
    else if (mapMode == 1)
        flags |= drawFlag::mipMap;
    else if (mapMode == 3)
        flags |= drawFlag::layerColour;
    if (settings.lightRadius)
        flags |= drawFlag::lightRadius;
    if (settings.forceLinks)
        flags |= drawFlag::forceLinks;
    if (settings.entityNames)
        flags |= drawFlag::names;
    if (settings.blackBack)
        flags |= drawFlag::blackBack;
    if (settings.templates)
        flags |= drawFlag::templates;
    return flags;
}

pen minorGridPen(bool blackBack) {
    return blackBack ? pen{{100, 100, 100}} : pen{{200, 200, 200}};
}
pen majorGridPen(bool blackBack) {
    return blackBack ? pen{{128, 128, 128}} : pen{{170, 170, 170}};
}
pen markerPen(bool blackBack) {
    return blackBack ? pen{{255, 255, 255}} : pen{{0, 0, 0}};
}
// Each step of largeness adds 4 to the size: 0 gives 14 and 2 gives 22.
font nameFont(int largeness) {
    return {"Times New Roman", 14 + 4 * largeness, 400};
}
font labelFont(int largeness) {
    return {"Courier New", 12 + 4 * largeness, 400};
}
font labelTitleFont(int largeness) {
    return {"Times New Roman", 14 + 4 * largeness, 400};
}

// Pushes the starting pen and fill to the canvas at once. The select functions skip values equal
// to the remembered ones, so the two must agree from the start.
drawContext::drawContext(canvas& dc, const drawSettings& settings, viewTool* tool)
    : dc(dc), settings(settings), tool(tool), current(viewPens::normal) {
    dc.setPen(current);
    dc.setFill(currentFill);
}

// Returns the pen that was current, even when nothing changed, so a caller can restore it with a
// second call.
pen drawContext::selectPen(const pen& p) {
    pen previous = current;
    if (!(p == current)) {
        current = p;
        dc.setPen(p);
    }
    return previous;
}

void drawContext::selectFill(const fill& f) {
    if (!(f == currentFill)) {
        currentFill = f;
        dc.setFill(f);
    }
}

// The tool decides when there is one; the scale limit applies only to views painted without a
// tool.
bool drawContext::showsEntityDetails(const pos& view) const {
    return tool ? tool->showsEntityDetails(view) : view.scaleU < 8;
}

bool drawContext::showsHandles() const {
    return tool && tool->showsHandles();
}

namespace {

// Projects a winding into `out` (reused between faces, so a paint allocates once).
void project(const winding& w, const pos& view, std::vector<canvasPoint>& out, vec3& mean) {
    out.resize(w.points.size());
    vec3 sum{0, 0, 0};
    const screenProjection to(view);
    const int u = view.orienu;
    const int v = view.orienv;
    canvasPoint* o = out.data();
    for (const windingPoint& p : w.points) {
        *o++ = {to.u(p.p[u]), to.v(p.p[v])};
        sum = add(sum, p.p);
    }
    // An empty winding divides by 1, giving a mean of (0, 0, 0) instead of a division by zero.
    const float n = w.points.empty() ? 1.0f : static_cast<float>(w.points.size());
    mean = {sum[0] / n, sum[1] / n, sum[2] / n};
}

// One buffer shared by all calls. Its contents last only until the next face is projected, and two
// threads must not draw through it at the same time.
std::vector<canvasPoint>& scratchPoints() {
    static std::vector<canvasPoint> points;
    return points;
}

} // namespace

// With draw false the polygon is left out but the mean is still computed, which drawBrush needs
// for its centre handle.
vec3 drawFacePolygon(drawContext& ctx, const winding& w, const pos& view, bool draw) {
    std::vector<canvasPoint>& points = scratchPoints();
    vec3 mean;
    project(w, view, points, mean);
    if (draw && !points.empty())
        ctx.dc.polygon(points.data(), points.size());
    return mean;
}

// Textures are compared by pointer, and faces without one do not count. The result is the default
// colour when no face has a texture.
rgbColour dominantColour(const entity& e, bool meanFlatColour) {
    // Counted in face order; the leader changes only when another texture overtakes it.
    const texture* leader = nullptr;
    int leaderCount = 0;
    const auto& faces = e.getBrush().getFaces();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const texture* t = faces[i]->tex;
        if (!t || t == leader)
            continue;
        int count = 0;
        for (const auto& f : faces)
            if (f->tex == t)
                ++count;
        // A strict comparison, so a tie keeps the texture met first: faces A, B, B, A give A.
        if (count > leaderCount) {
            leader = t;
            leaderCount = count;
        }
    }
    if (!leader)
        return {};
    // The const is cast away because reading the pixels and computing the flat colour change the
    // texture object.
    texture* t = const_cast<texture*>(leader);
    // A texture's colour is known once its pixels were read; a texture never drawn before is read
    // now, as drawing any texture does. One that lost its pixels keeps its colour.
    if (!t->hasPixels() && t->flatColour == rgbTriple{} && t->owner) {
        t->pixels();
        // An archive opened without the editor's settings leaves the colour to its user.
        if (t->flatColour == rgbTriple{})
            t->computeFlatColour(meanFlatColour);
    }
    return {t->flatColour.red, t->flatColour.green, t->flatColour.blue};
}

void drawBrush(drawContext& ctx, const entity& e, const pos& view, const mapRect& rect,
               uint32_t flags) {
    const brush& b = e.getBrush();
    if (b.getNumFaces() == 0)
        return;
    const int u = view.orienu;
    const int v = view.orienv;
    // The bounds must truly overlap the rectangle; a brush that only touches its edge is skipped.
    // This relies on the rectangle being sorted, as paintMap does.
    if (!(static_cast<float>(rect.umin) < b.maxs[u] && static_cast<float>(rect.vmin) < b.maxs[v] &&
          b.mins[u] < static_cast<float>(rect.umax) && b.mins[v] < static_cast<float>(rect.vmax)))
        return;
    const int depth = view.depthAxis();
    const bool locked = (flags & drawFlag::penLocked) != 0;
    const auto& faces = b.getFaces();

    // Closed: every face has its polygon (a brush that failed to build may lack some).
    bool closed = true;
    for (const auto& f : faces)
        closed = closed && f->w != nullptr;

    // Mip-map colouring wins over heights, and a locked pen prevents both, so a disabled layer
    // keeps its colour.
    pen previous = ctx.currentPen();
    if (!locked && (flags & drawFlag::mipMap)) {
        ctx.selectPen(
            pen{dominantColour(e, ctx.settings.meanFlatColour), 2, penStyle::solid, true});
    } else if (!locked && (flags & drawFlag::heights)) {
        vec3 sum{0, 0, 0};
        int n = 0;
        for (const auto& f : faces) {
            if (!f->w)
                continue;
            for (const windingPoint& p : f->w->points) {
                sum = add(sum, p.p);
                ++n;
            }
        }
        // The mean depth of all face points is mapped onto 0 to 255 between the view's limits.
        // With limits 0 and 512 a mean of 256 gives 127.5, stored as 127.
        const float c = n ? sum[depth] / static_cast<float>(n) : 0.0f;
        uint8_t blue = 128; // all brushes at one height: the middle of the ramp
        if (view.heightMax != view.heightMin) {
            const float t = (c - static_cast<float>(view.heightMin)) * 255.0f /
                            static_cast<float>(view.heightMax - view.heightMin);
            // The clamp keeps the conversion to an integer within range, while the mask wraps
            // instead of saturating: 300 would become 44.
            blue = static_cast<uint8_t>(static_cast<int32_t>(std::clamp(t, -1e9f, 1e9f)) & 0xff);
        }
        ctx.selectPen(pen{{0, 0, blue}});
    }

    ctx.selectFill(fill::none());
    const bool handles = ctx.showsHandles();
    vec3 centroidSum{0, 0, 0};
    int centroids = 0;
    for (const auto& f : faces) {
        if (!f->w)
            continue;
        // In a closed brush a face seen edge-on lies along edges its neighbours draw anyway
        // (every edge belongs to two faces, and the other face of such an edge is not edge-on),
        // so leaving it out draws the same pixels with a third of the lines for cuboids.
        const bool edgeOn = closed && f->pl.normal[depth] == 0.0f;
        // With handles shown an edge-on face is still processed, though not drawn, so that its
        // centre counts toward the position of the handle.
        if (edgeOn && !handles)
            continue;
        centroidSum = add(centroidSum, drawFacePolygon(ctx, *f->w, view, !edgeOn));
        ++centroids;
    }
    // The handle sits at the mean of the face centres. Its pen is chosen regardless of penLocked,
    // and the earlier pen is restored below.
    if (handles && centroids > 0) {
        const float n = static_cast<float>(centroids);
        const int32_t x = view.screenU(centroidSum[u] / n);
        const int32_t y = view.screenV(centroidSum[v] / n);
        ctx.selectPen(markerPen(ctx.settings.blackBack));
        ctx.dc.ellipse(x - 2, y - 2, x + 2, y + 2);
    }
    ctx.selectPen(previous);
}

void drawGrid(drawContext& ctx, const pos& view, int left, int top, int right, int bottom) {
    int32_t umin = view.mapU(left);
    int32_t umax = view.mapU(right);
    int32_t vmin = view.mapV(top);
    int32_t vmax = view.mapV(bottom);
    // A map axis may run against the screen, so the limits are sorted before the line loops count
    // upward from the lower one.
    if (umin > umax)
        std::swap(umin, umax);
    if (vmin > vmax)
        std::swap(vmin, vmax);
    const pen minor = minorGridPen(ctx.settings.blackBack);
    const pen major = majorGridPen(ctx.settings.blackBack);
    // Lines of one direction never overlap each other, so drawing the minor ones before the
    // major ones gives the same pixels as drawing them in order, with two pen changes instead of
    // one every eight lines.
    auto lines = [&](int32_t lo, int32_t hi, int32_t step, bool horizontal, bool majors) {
        // The step must be positive. Division truncates toward zero: a lower limit of -100 with
        // step 32 starts at -96, and one of 100 starts at 96, a line just outside the area.
        for (int32_t k = lo / step; k * step <= hi; ++k) {
            // Every eighth line is a major one. The remainder test also holds for negative k,
            // since -8 % 8 is 0.
            if ((k % 8 == 0) != majors)
                continue;
            if (horizontal) {
                const int32_t y = view.screenV(static_cast<float>(k * step));
                ctx.dc.line(left, y, right + 1, y);
            } else {
                const int32_t x = view.screenU(static_cast<float>(k * step));
                ctx.dc.line(x, top, x, bottom + 1);
            }
        }
    };
    ctx.selectPen(minor);
    lines(vmin, vmax, view.gridV(), true, false);
    ctx.selectPen(major);
    lines(vmin, vmax, view.gridV(), true, true);
    ctx.selectPen(minor);
    lines(umin, umax, view.gridU(), false, false);
    ctx.selectPen(major);
    lines(umin, umax, view.gridU(), false, true);
    // The axes are drawn one pixel beside the major lines through 0, still in the major pen, so
    // each axis appears two pixels wide.
    const int32_t axisX = view.screenU(0) + 1;
    const int32_t axisY = view.screenV(0) + 1;
    ctx.dc.line(axisX, top, axisX, bottom + 1);
    ctx.dc.line(left, axisY, right + 1, axisY);
}

void paintMap(canvas& dc, pos& view, int left, int top, int right, int bottom,
              const drawSettings& settings, viewTool* tool) {
    entity* root = view.rootEntity();
    if (!view.map || !root)
        return;
    drawContext ctx(dc, settings, tool);
    ctx.selectFill(fill::none());
    dc.fillRect(left, top, right + 1, bottom + 1,
                settings.blackBack ? rgbColour{0, 0, 0} : rgbColour{255, 255, 255});
    // The painted pixels are turned into map units and sorted, because the overlap test in
    // drawBrush expects minimum before maximum.
    mapRect rect{view.mapU(left), view.mapV(top), view.mapU(right), view.mapV(bottom)};
    if (rect.umin > rect.umax)
        std::swap(rect.umin, rect.umax);
    if (rect.vmin > rect.vmax)
        std::swap(rect.vmin, rect.vmax);
    if (view.map->viewFlags & viewFlag::grid)
        drawGrid(ctx, view, left, top, right, bottom);
    // The grid leaves its own pen selected, and the walk starts from whatever pen is current.
    ctx.selectPen(viewPens::normal);
    if (view.mapMode == mapModes::heights) {
        vec3 mins;
        vec3 maxs;
        const int d = view.depthAxis();
        // The depth range has to be in the view before drawTree runs. An empty map gets equal
        // limits, which drawBrush takes as the sign to use the middle blue.
        if (entityBounds(*root, mins, maxs)) {
            view.heightMin = trunc16(mins[d]);
            view.heightMax = trunc16(maxs[d]);
        } else {
            view.heightMin = view.heightMax = 0;
        }
    }
    // Passing the root as start as well makes the walk begin drawing at once.
    drawTree(ctx, *root, root, view, rect, drawFlagsFor(view.mapMode, settings));
    dc.flush();
}

void paintSelection(canvas& dc, pos& view, const drawSettings& settings, viewTool* tool) {
    if (!view.map || !tool)
        return;
    drawContext ctx(dc, settings, tool);
    ctx.selectFill(fill::none());
    ctx.selectPen(viewPens::normal);
    tool->drawSelection(view, ctx);
    // Puts the canvas back into copy mode, whatever mode the tool's drawing left behind.
    dc.setMode(drawMode::copy);
    dc.flush();
}

void paintOverlay(canvas& dc, pos& view, viewTool* tool) {
    if (!view.map || !tool)
        return;
    tool->drawOverlay(view, dc);
    dc.flush();
}

// The frame lies 4 pixels outside the projected bounds, and the handles are centred on it. A
// projected box from (100, 100) to (200, 180) gives a frame from (96, 96) to (204, 184). The
// outline uses the caller's pen.
void drawSelectionBox(drawContext& ctx, const vec3& mins, const vec3& maxs, int kind,
                      const pos& view) {
    auto r = view.screenRect(mins, maxs);
    const int32_t l = r[0] - 4, t = r[1] - 4, rr = r[2] + 4, b = r[3] + 4;
    ctx.selectFill(fill::none());
    ctx.dc.rectangle(l, t, rr, b);
    // The handles are filled with white and drawn after the frame, so they cover the lines beneath
    // them.
    ctx.selectFill(fill::solid({255, 255, 255}));
    const int32_t mx = (l + rr) / 2;
    const int32_t my = (t + b) / 2;
    auto triangle = [&](int32_t x, int32_t y, int dir) {
        // dir: 0 right, 1 left, 2 up, 3 down.
        canvasPoint p[3];
        switch (dir) {
        case 0:
            p[0] = {x - 4, y - 4}, p[1] = {x + 4, y}, p[2] = {x - 4, y + 4};
            break;
        case 1:
            p[0] = {x + 4, y - 4}, p[1] = {x - 4, y}, p[2] = {x + 4, y + 4};
            break;
        case 2:
            p[0] = {x - 4, y + 4}, p[1] = {x, y - 4}, p[2] = {x + 4, y + 4};
            break;
        default:
            p[0] = {x - 4, y - 4}, p[1] = {x, y + 4}, p[2] = {x + 4, y - 4};
            break;
        }
        ctx.dc.polygon(p, 3);
    };
    const canvasPoint corners[4] = {{l, t}, {rr, t}, {rr, b}, {l, b}};
    // Kind 0 puts diamonds on the corners and squares on the side midpoints, kind 1 puts circles
    // on the corners only, and any other value gives triangles at all eight places.
    if (kind == 0) {
        for (const canvasPoint& c : corners) {
            const canvasPoint d[4] = {
                {c.x, c.y - 4}, {c.x + 4, c.y}, {c.x, c.y + 4}, {c.x - 4, c.y}};
            ctx.dc.polygon(d, 4);
        }
        const canvasPoint mids[4] = {{mx, t}, {rr, my}, {mx, b}, {l, my}};
        for (const canvasPoint& c : mids)
            ctx.dc.rectangle(c.x - 4, c.y - 4, c.x + 4, c.y + 4);
    } else if (kind == 1) {
        for (const canvasPoint& c : corners)
            ctx.dc.ellipse(c.x - 4, c.y - 4, c.x + 4, c.y + 4);
    } else {
        // The triangles on the left and right sides point into the box, while the two at the top
        // and bottom midpoints point out of it.
        triangle(l, t, 0);
        triangle(l, b, 0);
        triangle(rr, t, 1);
        triangle(rr, b, 1);
        triangle(mx, t, 2);
        triangle(mx, b, 3);
        triangle(l, my, 0);
        triangle(rr, my, 1);
    }
    ctx.selectFill(fill::none());
}

// Draws in the pen the caller selected. A corner shared by several faces is drawn once per face at
// the same pixels, so this suits plain drawing but not a mode where repeated strokes cancel out.
void drawVertexHandles(drawContext& ctx, const entity& e, const pos& view) {
    ctx.selectFill(fill::none());
    for (const auto& f : e.getBrush().getFaces()) {
        if (!f->w)
            continue;
        for (const windingPoint& p : f->w->points) {
            const int32_t x = view.screenU(p.p[view.orienu]);
            const int32_t y = view.screenV(p.p[view.orienv]);
            ctx.dc.rectangle(x - 2, y - 2, x + 2, y + 2);
        }
    }
}
