/*
 * Lets the user drag marked brush corners with the right button, on top of the brush selector's
 * own picking and moving. A press records the view and the nearest marked vertex, a move previews
 * every marked vertex shifted by one common delta, and the release hands that delta to
 * moveMarkedVertices. vertexView is set while such a drag runs and decides whether a move or
 * release is handled here or by brushSelector. Preview and final move both take their delta from
 * dragDelta, so they agree on the displacement.
 */
#include "tools/vertexSelector.h"

#include "camera/pos3D.h"
#include "document/mapEntity.h"
#include "edit/vertexEdit.h"
#include "tools/tool.h"
#include "tools/toolSet.h"
#include "views/entityDrawing.h"
#include "views/mapDrawing.h"
#include "views/pos.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this distance in the view plane a marked vertex is not taken as the anchor.
constexpr double ANCHOR_RANGE = 50000;

} // namespace

vertexSelector::vertexSelector(toolSet& owner)
    : brushSelector(owner, toolPicture::vertexSelector) {}

std::string vertexSelector::caption() const {
    return "Touch-up tool";
}

bool vertexSelector::allowsMatrix() const {
    return false;
}

bool vertexSelector::worksOnVertices() const {
    return true;
}

// A vertex drag keeps its view in vertexView, which the base class cannot see, so it is tested
// here first.
bool vertexSelector::dragsIn(const pos& view) const {
    return vertexView == &view || brushSelector::dragsIn(view);
}

tool* vertexSelector::leftAreaTool() const {
    return &tools.at(toolIndex::multiVerticeSelector);
}

tool* vertexSelector::rightAreaTool() const {
    return nullptr;
}

void vertexSelector::doubleClick(pos&, int, int, int) {}

void vertexSelector::insertPrimitive(pos&, int, int) {}

// dropDeadMarks stands first in the inner condition, so marks are pruned even while an edit is
// active; only the selectionChanged call is held back then.
void vertexSelector::select(pos& view, entity* e, bool toggle) {
    brushSelector::select(view, e, toggle);
    // A corner is marked only while its brush is selected, alone or with a group above it.
    if (view.map && dropDeadMarks(*view.map) && !view.map->activeEdit())
        view.map->selectionChanged();
}

// ---- the vertex drag -------------------------------------------------------------------------

void vertexSelector::mouseDown(pos& view, int x, int y, int button) {
    if (button == 1) {
        beginPress(view, x, y);
        if (view.map)
            clickAt(view.mapU(x), view.mapV(y), 1, view);
        return;
    }
    endDrag(view);
    host().capture(view);
    lastX = x;
    lastY = y;
    dragDX = x;
    dragDY = y;
    // Set before the map check, so a press in a view without a map still gets its capture released
    // through the vertex branch of mouseUp.
    vertexView = &view;
    overlay = overlayShape{};
    anchor = {0, 0, 0};
    if (!view.map)
        return;
    const double u = view.mapU(x);
    const double v = view.mapV(y);
    // Distance is measured in map units in the view plane, ignoring depth. The strict comparison
    // keeps the first of equally near vertices, and with none in range the anchor stays (0, 0, 0).
    double best = ANCHOR_RANGE;
    for (const markedVertex& m : view.map->markedVertices) {
        const double du = m.p[view.orienu] - u;
        const double dv = m.p[view.orienv] - v;
        const double d = std::sqrt(du * du + dv * dv);
        if (d < best) {
            best = d;
            anchor = m.p;
        }
    }
}

// Snapping applies to the anchor, and the other marks keep their offsets from it. With the anchor
// at u = 13 and the pointer snapped to 24 the delta is 11, so a second mark at 45 goes to 56.
vec3 vertexSelector::dragDelta(const pos& view, int x, int y) const {
    int32_t pu = 0;
    int32_t pv = 0;
    snappedMapPoint(view, x, y, pu, pv);
    vec3 delta{0, 0, 0};
    delta[view.orienu] = static_cast<float>(pu) - anchor[view.orienu];
    delta[view.orienv] = static_cast<float>(pv) - anchor[view.orienv];
    return delta;
}

std::vector<canvasPoint> vertexSelector::markerPixels(const pos& view, int x, int y) const {
    std::vector<canvasPoint> pixels;
    if (!view.map)
        return pixels;
    const vec3 delta = dragDelta(view, x, y);
    const int u = view.orienu;
    const int v = view.orienv;
    pixels.reserve(view.map->markedVertices.size());
    for (const markedVertex& m : view.map->markedVertices)
        pixels.push_back({view.screenU(static_cast<float>(truncated(m.p[u] + delta[u]))),
                          view.screenV(static_cast<float>(truncated(m.p[v] + delta[v])))});
    // std::unique drops only neighbours, so the sort has to bring equal pixels together first: (1,
    // 3), (5, 5), (1, 3) becomes (1, 3), (5, 5).
    std::stable_sort(pixels.begin(), pixels.end(), [](const canvasPoint& a, const canvasPoint& b) {
        return a.x + a.y < b.x + b.y;
    });
    pixels.erase(std::unique(pixels.begin(), pixels.end(),
                             [](const canvasPoint& a, const canvasPoint& b) {
                                 return a.x == b.x && a.y == b.y;
                             }),
                 pixels.end());
    return pixels;
}

void vertexSelector::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    if (buttons != 2 || vertexView != &view) {
        brushSelector::mouseMove(view, x, y, buttons, spaceHeld);
        return;
    }
    // Compared before lastX and lastY are overwritten below, so the markers are redrawn only when
    // the pointer changed pixel.
    const bool moved = x != lastX || y != lastY;
    tool::mouseMove(view, x, y, buttons, spaceHeld);
    if (moved)
        xorMarkers(overlay, view, markerPixels(view, x, y), true);
    lastX = x;
    lastY = y;
}

void vertexSelector::mouseUp(pos& view, int x, int y, int button) {
    if (button == 1 || !vertexView) {
        brushSelector::mouseUp(view, x, y, 1);
        return;
    }
    host().release(view);
    // Remembered now because endVertexDrag clears vertexView. A release in another view ends the
    // drag without moving anything.
    const bool here = vertexView == &view;
    endVertexDrag(view);
    if (!here || !view.map)
        return;
    toolHost& side = host();
    moveMarkedVertices(*view.map, dragDelta(view, x, y), askPlanarity(side), askConvexity(side));
}

// Leaves the anchor untouched, which mouseUp still needs for dragDelta after this call.
void vertexSelector::endVertexDrag(pos& view) {
    resetOverlay(view);
    vertexView = nullptr;
    dragDX = NO_DRAG;
}

void vertexSelector::cancel(pos& view) {
    if (vertexView) {
        host().release(view);
        view.setStatusText("");
        endVertexDrag(view);
    }
    brushSelector::cancel(view);
    if (mapEntity* map = view.map;
        map && map->camera && map->camera->editMode == editModes::touchUp)
        host().onCamera(*map, [](pos3D& camera) { camera.endTouchUp(); });
}

// ---- the selection display -------------------------------------------------------------------

void vertexSelector::drawSelection(pos& view, drawContext& ctx) {
    const mapEntity* map = view.map;
    if (!map || map->selectionCount() == 0)
        return;
    drawSelectedEntities(view, ctx);
    // The corners of the selected brushes and of the brushes below them, which L marks too.
    ctx.selectPen(viewPens::vertexBlue);
    // The lambda receives itself as a parameter so that it can recurse through the children.
    auto corners = [&](auto& self, const entity& e) -> void {
        drawVertexHandles(ctx, e, view);
        for (const entity* child : e.getEntityList())
            self(self, *child);
    };
    for (std::size_t i = 0; i < map->selectionCount(); ++i)
        corners(corners, *map->selectionItem(i));
    // Drawn after the blue handles and larger, 5 pixels each way against 2, so a marked corner
    // shows both squares. Coordinates are truncated as in markerPixels.
    ctx.selectPen(viewPens::vertexRed);
    ctx.selectFill(fill::none());
    for (const markedVertex& m : map->markedVertices) {
        const int32_t x = view.screenU(static_cast<float>(truncated(m.p[view.orienu])));
        const int32_t y = view.screenV(static_cast<float>(truncated(m.p[view.orienv])));
        ctx.dc.rectangle(x - 5, y - 5, x + 5, y + 5);
    }
}

void vertexSelector::selectAllVertices(pos& view) {
    if (view.map)
        markAllVertices(*view.map);
}

void vertexSelector::invertVertices(pos& view) {
    if (view.map)
        invertMarkedVertices(*view.map);
}
