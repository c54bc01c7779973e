/*
 * Turns mouse input in a 2D view into picking brushes and into drags that move, scale, rotate,
 * skew or bevel the selection. A press grabs a handle, picks an entity and starts a translate, or
 * goes on to an area tool. Moves only draw an exclusive-or overlay and store a result; the
 * button-up then applies that stored result to the map. dragDX, dragDY and view.snap change their
 * meaning with the drag mode, so the code that starts a drag, preview and apply must agree on
 * them. The handle tool shares these drags but treats a click outside the handles in its own way.
 */
#include "tools/brushSelector.h"

#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "edit/primitives.h"
#include "edit/selectionTransform.h"
#include "platform/userPrompts.h"
#include "tools/picking.h"
#include "tools/tool.h"
#include "tools/toolSet.h"
#include "views/entityDrawing.h"
#include "views/mapDrawing.h"
#include "views/pos.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Saturates instead of wrapping: an offset of 40000 pixels becomes 32767, where a plain cast would
// turn it negative and flip the overlay to the other side.
int16_t pixels16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

// Both comparisons are strict, so a point on the edge of the box counts as outside. The depth axis
// is not tested.
bool strictlyInside(const pos& view, int32_t u, int32_t v, const vec3& mins, const vec3& maxs) {
    const float fu = static_cast<float>(u);
    const float fv = static_cast<float>(v);
    return mins[view.orienu] < fu && fu < maxs[view.orienu] && mins[view.orienv] < fv &&
           fv < maxs[view.orienv];
}

// The subtree below an entity, counted for the status text of a picked group.
std::size_t descendants(const entity& e) {
    // The entity itself is not counted: a group of two children, one of which holds three more,
    // gives 2 + 3 = 5.
    std::size_t n = 0;
    for (const entity* child : e.getEntityList())
        n += 1 + descendants(*child);
    return n;
}

} // namespace

brushSelector::brushSelector(toolSet& owner, int picture) : selector(owner, picture) {}

std::string brushSelector::caption() const {
    return "Brush Selector";
}

bool brushSelector::acceptsBindings() const {
    return true;
}

bool brushSelector::needsRepaintAfter(const tool* old, const pos&) const {
    // A missing old tool gives false here, while the handle tool answers true for it.
    return old && old->showsHandles();
}

bool brushSelector::dragsIn(const pos& view) const {
    // Already true from the press on, before any drag mode is chosen, because beginPress records
    // the view.
    return dragView == &view;
}

void brushSelector::select(pos& view, entity* e, bool toggle) {
    // The entity may be null: clickAt passes on a pick that found nothing, and cancel passes null
    // to drop the selection.
    if (view.map)
        changeSelection(*view.map, e, toggle, false);
}

void brushSelector::drawSelection(pos& view, drawContext& ctx) {
    const mapEntity* map = view.map;
    vec3 mins;
    vec3 maxs;
    if (!map || map->selectionCount() == 0 || !selectionBounds(*map, mins, maxs))
        return;
    drawSelectedEntities(view, ctx);
    ctx.selectPen(viewPens::selection);
    // The mode has to go back to copy after the box, or later drawing through the same context
    // would be combined with the pixels below it.
    ctx.dc.setMode(drawMode::exclusiveOr);
    drawSelectionBox(ctx, mins, maxs, static_cast<int>(kind), view);
    ctx.dc.setMode(drawMode::copy);
}

// ---- mouse -----------------------------------------------------------------------------------

void brushSelector::beginPress(pos& view, int x, int y) {
    // This must come first: endDrag clears dragView, which the last line sets for the new press.
    endDrag(view);
    clickPicked = false;
    host().capture(view);
    lastX = x;
    lastY = y;
    dragView = &view;
}

void brushSelector::mouseDown(pos& view, int x, int y, int button) {
    beginPress(view, x, y);
    if (!view.map)
        return;
    // Handles get the press before any picking, but just for button 1 without Control, so that
    // Control keeps its toggling meaning even on top of a handle.
    if (!host().controlHeld() && view.map->selectionCount() != 0 && button == 1 &&
        beginHandleDrag(view, x, y))
        return;
    clickAt(view.mapU(x), view.mapV(y), button, view);
}

bool brushSelector::beginHandleDrag(pos& view, int x, int y) {
    vec3 mins;
    vec3 maxs;
    if (!selectionBounds(*view.map, mins, maxs))
        return false;
    const handleGrab g = grabHandle(view, x, y, mins, maxs, kind, host().shiftHeld());
    if (!g.hit)
        return false;
    mode = g.mode;
    dragMins = mins;
    dragMaxs = maxs;
    // For a handle drag view.snap holds what stays fixed: the opposite side of a scale or the
    // pivot of a rotation. In a skew along u, x is SKEW_MARKER and y tells the grabbed side; in a
    // skew along v, x tells it.
    view.snap = {g.fixedU, g.fixedV};
    pressU = view.mapU(x);
    pressV = view.mapV(y);
    // A skew is measured from the press, so dragDX and dragDY keep the pressed map point. The
    // other handle modes keep the side flags there; in a scale, 1 is the low side and 0 an axis
    // that does not follow the pointer.
    if (mode == handleMode::skew) {
        dragDX = pressU;
        dragDY = pressV;
    } else {
        dragDX = g.flagU;
        dragDY = g.flagV;
    }
    if (mode == handleMode::rotate) {
        startAngle = pointerAngle(pressU, pressV, g.fixedU, g.fixedV, 0);
        lastAngle = startAngle;
    }
    // Results of an earlier rotation or skew must not leak into this drag; apply takes 0 in either
    // as nothing to do.
    angle = 0;
    amount = 0;
    return true;
}

// Needs view.map to be set, which mouseDown checks. A plain press inside the box keeps the
// selection and moves it; any other press picks first, and what is selected afterwards decides
// between a translate and a hand-over.
void brushSelector::clickAt(int32_t u, int32_t v, int button, pos& view) {
    mapEntity& map = *view.map;
    const bool shift = host().shiftHeld();
    const bool control = host().controlHeld();
    vec3 mins;
    vec3 maxs;
    const bool any = selectionBounds(map, mins, maxs);
    if (!shift && !control && any && strictlyInside(view, u, v, mins, maxs)) {
        beginTranslate(view, u, v);
        return;
    }
    // Tells mouseUp that this press was spent on picking, so that a button-up without movement
    // does not also switch the handles.
    clickPicked = true;
    entity* root = view.rootEntity();
    const auto [w, h] = view.clientSize();
    brushPick limits;
    // The size of the view in map units: 800 pixels at a scaleU of 2 give an extent of 1600.
    // std::abs keeps the height positive whatever the sign of scaleV.
    limits.extentU = truncated(static_cast<float>(w) * view.scaleU);
    limits.extentV = std::abs(truncated(static_cast<float>(h) * view.scaleV));
    // Shift caps the pick at the selection's upper bound on the depth axis. With nothing selected
    // there is no bound to take, and the pick runs as without Shift.
    if (shift && any)
        limits.depthMax = truncated(maxs[view.depthAxis()]);
    entity* found = nullptr;
    // The smart pick is a first try. When it finds nothing, the same limits are used again with
    // smart off, so the option cannot make a click miss what a plain pick would find.
    if (host().smartSelection()) {
        limits.smart = true;
        found = pickBrush(*root, u, v, view, limits);
        limits.smart = false;
    }
    if (!found)
        found = pickBrush(*root, u, v, view, limits);
    // Has to be read before select changes the selection, or a freshly picked entity would look as
    // if it had been selected all along.
    const bool wasSelected = found && map.getSelection().indexOf(found) != notFound;
    // A plain click on a selected entity leaves the selection alone, so several entities can be
    // dragged by one of them; with Control the click toggles that entity instead.
    if (!found || wasSelected) {
        if (control)
            select(view, found, true);
    } else {
        select(view, found, control);
        if (found->getEntityList().count() == 0)
            view.setStatusText("Selected Brush: " + entityName(*found));
        else
            view.setStatusText(formatText("Group, %u Children, %u immediate",
                                          static_cast<unsigned>(descendants(*found)),
                                          static_cast<unsigned>(found->getEntityList().count())));
    }
    if (!found) {
        // The area tool expects pixels, while u and v are map units, so the pixel position stored
        // by beginPress is passed on.
        handOver(view, button == 2 ? rightAreaTool() : leftAreaTool(), lastX, lastY, button);
        return;
    }
    // Asked again because Control may just have taken the entity out. Then no drag starts, and the
    // button-up merely ends the press.
    if (map.getSelection().indexOf(found) != notFound)
        beginTranslate(view, u, v);
}

void brushSelector::beginTranslate(pos& view, int32_t u, int32_t v) {
    // Without a box dragDX stays at NO_DRAG, so the press never becomes a drag.
    if (!selectionBounds(*view.map, dragMins, dragMaxs))
        return;
    mode = handleMode::translate;
    // In a translate view.snap is not a point but an offset per axis, which preview adds after
    // snapping the box's low corner to the grid.
    view.snap = {
        translateSnapOffset(dragMins[view.orienu], dragMaxs[view.orienu], u, view.gridExpU),
        translateSnapOffset(dragMins[view.orienv], dragMaxs[view.orienv], v, view.gridExpV)};
    dragDX = u;
    dragDY = v;
    pressU = u;
    pressV = v;
    dragView = &view;
}

// Ends this tool's own drag before the area tool sees the press, so the two never drag at once.
// Without an area tool the capture taken in beginPress must be released here, as nobody goes on
// with the press.
void brushSelector::handOver(pos& view, tool* area, int x, int y, int button) {
    dragDX = NO_DRAG;
    dragView = nullptr;
    if (!area) {
        host().release(view);
        return;
    }
    // Recorded before the switch, so the area tool knows which tool it took over from.
    area->previousTool = this;
    area->mouseDown(view, x, y, button);
    tools.setTool(area, true);
}

tool* brushSelector::leftAreaTool() const {
    return &tools.at(toolIndex::partialSelector);
}

tool* brushSelector::rightAreaTool() const {
    return &tools.at(toolIndex::fullSelector);
}

void brushSelector::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    const bool moved = x != lastX || y != lastY;
    if (buttons == 0) {
        if (moved) {
            // Starts from the tool's ordinary cursor, which handleCursor can replace for the
            // pointer's place on the box.
            toolCursor shape = cursor();
            vec3 mins;
            vec3 maxs;
            if (view.map && view.map->selectionCount() != 0 &&
                selectionBounds(*view.map, mins, maxs))
                handleCursor(view, x, y, mins, maxs, kind, shape);
            host().setCursor(view, shape);
        }
    } else {
        viewTool::mouseMove(view, x, y, buttons, spaceHeld);
        // The value must be exactly 1. A press of button 2 can start a translate in clickAt, but
        // it previews nothing, so its button-up finds no overlay and moves nothing. Moves in a
        // view other than the one pressed are ignored too.
        if (buttons == 1 && moved && dragging() && dragView == &view && view.map)
            preview(view, x, y);
    }
    lastX = x;
    lastY = y;
}

// Stores in newU, newV, angle or amount what apply will use and leaves the map untouched. Each
// step measures from the box taken at the start of the drag, not from the last preview, so
// rounding does not add up.
void brushSelector::preview(pos& view, int x, int y) {
    const mapEntity& map = *view.map;
    const int u = view.orienu;
    const int v = view.orienv;
    const vec3& mins = dragMins;
    const vec3& maxs = dragMaxs;
    const bool snapOn = (map.viewFlags & viewFlag::snap) != 0;
    int32_t pu = view.mapU(x);
    int32_t pv = view.mapV(y);
    switch (mode) {
    case handleMode::translate: {
        // The new low corner is the old one plus the pointer's travel: a minimum of 10, a press at
        // 50 and a pointer at 93 give 10 + 43 = 53 before snapping.
        int32_t nu = truncated(mins[u] + static_cast<float>(pu - dragDX));
        int32_t nv = truncated(mins[v] + static_cast<float>(pv - dragDY));
        if (snapOn) {
            nu = view.snapU(nu) + view.snap.x;
            nv = view.snapV(nv) + view.snap.y;
        }
        // A cleared moveMask bit locks that map axis. This must follow the snapping, which could
        // otherwise shift a locked axis onto the grid.
        if (!(view.moveMask & (1u << u)))
            nu = truncated(mins[u]);
        if (!(view.moveMask & (1u << v)))
            nv = truncated(mins[v]);
        newU = nu;
        newV = nv;
        const float width = maxs[u] - mins[u];
        const float height = maxs[v] - mins[v];
        xorRect(overlay, view, view.screenU(static_cast<float>(nu)),
                view.screenV(static_cast<float>(nv)), view.screenU(static_cast<float>(nu) + width),
                view.screenV(static_cast<float>(nv) + height), true);
        view.setStatusText(
            formatText("Translating: (%i, %i)", nu - truncated(mins[u]), nv - truncated(mins[v])));
        break;
    }
    case handleMode::scale: {
        if (snapOn) {
            pu = view.snapU(pu);
            pv = view.snapV(pv);
        }
        // Keeps the dragged side at least one grid step from the fixed one, so the box cannot
        // collapse or turn inside out. With the low side dragged, fixed at 64 and a grid of 8, a
        // pointer at 70 gives min(70, 56) = 56.
        auto limit = [&](int32_t p, int32_t flag, int32_t fixed, int32_t grid, float lo, float hi,
                         bool movable) {
            if (flag == 0 || !movable)
                return truncated(flag == 1 ? lo : hi);
            return flag == 1 ? std::min(p, fixed - grid) : std::max(p, fixed + grid);
        };
        pu = limit(pu, dragDX, view.snap.x, view.gridU(), mins[u], maxs[u],
                   (view.moveMask & (1u << u)) != 0);
        pv = limit(pv, dragDY, view.snap.y, view.gridV(), mins[v], maxs[v],
                   (view.moveMask & (1u << v)) != 0);
        newU = pu;
        newV = pv;
        xorRect(overlay, view, view.screenU(static_cast<float>(view.snap.x)),
                view.screenV(static_cast<float>(view.snap.y)), view.screenU(static_cast<float>(pu)),
                view.screenV(static_cast<float>(pv)), true);
        const double su = static_cast<double>(view.snap.x) - pu;
        const double sv = static_cast<double>(view.snap.y) - pv;
        // The new size over the old: 96 on an extent of 64 shows 1.50. A flat box has no extent to
        // divide by and shows 0.
        auto factor = [](double size, float lo, float hi) {
            const double extent = static_cast<double>(hi) - lo;
            return extent != 0 ? std::fabs(size / extent) : 0.0;
        };
        view.setStatusText(formatText("Scaling: (%.1fx%.1f), (%.2fx%.2f)", su, sv,
                                      factor(su, mins[u], maxs[u]), factor(sv, mins[v], maxs[v])));
        break;
    }
    case handleMode::rotate: {
        lastAngle = pointerAngle(pu, pv, view.snap.x, view.snap.y, lastAngle);
        int turned = lastAngle - startAngle;
        // Brings the difference into one positive turn: a start at 350 and a pointer now at 20
        // give -330 + 360 = 30.
        if (turned < 0)
            turned += 360;
        if (map.viewFlags & viewFlag::snapAngles)
            turned = snapAngle(turned, view.angleStep);
        angle = turned;
        const auto r = view.screenRect(mins, maxs);
        // The overlay turns counter-clockwise in map units; the angle is measured clockwise.
        xorRotated(overlay, view, r[0], r[1], r[2], r[3], static_cast<int16_t>(-turned), true);
        view.setStatusText(formatText("Rotating: %i", turned));
        break;
    }
    case handleMode::skew: {
        if (view.snap.x == SKEW_MARKER) {
            // With snapping on, the moved low edge is put on the grid, not the pointer. For a
            // minimum of 10 and a travel of 20, if snapU puts 30 on 32, the amount is 22.
            amount = snapOn ? truncated(static_cast<float>(view.snapU(
                                            truncated(mins[u] + static_cast<float>(pu - dragDX)))) -
                                        mins[u])
                            : pu - dragDX;
            // The grabbed edge slides in the overlay and the opposite one stays where it is.
            const float grabbed = view.snap.y == 0 ? mins[v] : maxs[v];
            const float other = view.snap.y == 0 ? maxs[v] : mins[v];
            const int32_t shift =
                view.screenU(mins[u] + static_cast<float>(amount)) - view.screenU(mins[u]);
            xorSkewU(overlay, view, view.screenU(mins[u]), view.screenV(grabbed),
                     view.screenU(maxs[u]), view.screenV(other), pixels16(shift), true);
        } else {
            // The same along v: here snap.x names the grabbed side, and the shift is measured in
            // screen rows.
            amount = snapOn ? truncated(static_cast<float>(view.snapV(
                                            truncated(mins[v] + static_cast<float>(pv - dragDY)))) -
                                        mins[v])
                            : pv - dragDY;
            const float grabbed = view.snap.x == 0 ? mins[u] : maxs[u];
            const float other = view.snap.x == 0 ? maxs[u] : mins[u];
            const int32_t shift =
                view.screenV(mins[v] + static_cast<float>(amount)) - view.screenV(mins[v]);
            xorSkewV(overlay, view, view.screenU(other), view.screenV(mins[v]),
                     view.screenU(grabbed), view.screenV(maxs[v]), pixels16(shift), true);
        }
        view.setStatusText(formatText("Skewing: %i", amount));
        break;
    }
    case handleMode::bevel: {
        if (snapOn)
            pu = view.snapU(pu);
        float at = static_cast<float>(pu);
        // The corner may move outward freely, but inward no further than the opposite side: in a
        // box from 0 to 64 the low corner dragged to 80 stops at 64.
        if (dragDX <= 0)
            at = std::max(at, mins[u]);
        else
            at = std::min(at, maxs[u]);
        newU = truncated(at);
        const float cornerU = dragDX == 1 ? mins[u] : maxs[u];
        const int32_t offset = view.screenU(at) - view.screenU(cornerU);
        // Corners are numbered round the box: 0 and 1 are low and high u on the side where dragDY
        // is 1, then 2 and 3 are high and low u on the other side.
        const int16_t corner = dragDX == 1 ? (dragDY == 1 ? 0 : 3) : (dragDY == 1 ? 1 : 2);
        // In a bevel this is a pixel offset for the overlay and status text; apply works from
        // newU, which is in map units.
        amount = offset;
        xorBevel(overlay, view, view.screenU(mins[u]), view.screenV(mins[v]), view.screenU(maxs[u]),
                 view.screenV(maxs[v]), pixels16(offset), corner, true);
        view.setStatusText(formatText("Bevelling: %i", offset));
        break;
    }
    }
}

// Whether an overlay is on screen tells a drag from a mere click: with one the previewed result is
// applied, without one the map stays as it is.
void brushSelector::mouseUp(pos& view, int x, int y, int button) {
    host().release(view);
    if (!dragging() || !view.map) {
        endDrag(view);
        return;
    }
    if (overlay.kind == overlayKind::none) {
        // A press that did not move: inside the box it shows the next kind of handles.
        if (!clickPicked)
            nextKind(view);
        clickPicked = false;
    } else {
        // The overlay goes before the map changes, because an exclusive-or figure can be erased
        // only over the pixels it was drawn on.
        resetOverlay(view);
        apply(view);
    }
    const bool menu = button == 2 && view.map->selectionCount() != 0;
    // The drag is over before the menu opens, so a chosen command finds the tool idle. An id of 0
    // sends no command.
    endDrag(view);
    if (menu)
        if (const int id = host().popup(view, x, y, toolPopup::brushMenu))
            host().command(static_cast<uint16_t>(id));
}

void brushSelector::apply(pos& view) {
    mapEntity& map = *view.map;
    const int u = view.orienu;
    const int v = view.orienv;
    const vec3& mins = dragMins;
    const vec3& maxs = dragMaxs;
    switch (mode) {
    case handleMode::translate: {
        vec3 move{0, 0, 0};
        // Subtracts the same truncated minimum that preview started from, so a locked axis gives
        // exactly 0. With a minimum of 10.5 and newU at 10, the plain difference would be a stray
        // -0.5.
        move[u] = static_cast<float>(newU - truncated(mins[u]));
        move[v] = static_cast<float>(newV - truncated(mins[v]));
        if ((move[u] != 0 || move[v] != 0) && moveSelection(map, move))
            host().playClick();
        break;
    }
    case handleMode::scale: {
        vec3 lo = mins;
        vec3 hi = maxs;
        // The dragged side may lie below or above the fixed one, so min and max put them in order:
        // fixed at 64 and dragged to 16 gives 16 to 64. An axis that is not dragged keeps its
        // exact, untruncated bounds.
        auto sized = [&](int axis, int32_t flag, int32_t fixed, int32_t to) {
            if (flag == 0 || !(view.moveMask & (1u << axis)))
                return;
            lo[axis] = static_cast<float>(std::min(fixed, to));
            hi[axis] = static_cast<float>(std::max(fixed, to));
        };
        sized(u, dragDX, view.snap.x, newU);
        sized(v, dragDY, view.snap.y, newV);
        if (lo != mins || hi != maxs)
            scaleSelectionToBox(map, lo, hi);
        break;
    }
    case handleMode::rotate: {
        // A full turn of 360 counts as no rotation.
        const int turned = angle % 360;
        if (turned == 0)
            break;
        const int depth = view.depthAxis();
        // A positive rotation about the depth axis turns its next axis toward the one after;
        // the selection turns clockwise on the screen as the pointer did.
        const int degrees = u == (depth + 1) % 3 ? -turned : turned;
        vec3 pivot{0, 0, 0};
        pivot[u] = static_cast<float>(view.snap.x);
        pivot[v] = static_cast<float>(view.snap.y);
        rotateSelection(map, depth, degrees, pivot);
        break;
    }
    case handleMode::skew: {
        if (amount == 0)
            break;
        vec3 shift{0, 0, 0};
        vec3 m = mins;
        vec3 n = maxs;
        // The driver is the axis across the shift. On it m takes the side that stays and n the
        // grabbed side, so m can be the larger: with the low side of 0 to 64 grabbed, m is 64 and
        // n is 0.
        int driver = v;
        if (view.snap.x == SKEW_MARKER) {
            shift[u] = static_cast<float>(amount);
            m[v] = view.snap.y == 0 ? maxs[v] : mins[v];
            n[v] = view.snap.y == 0 ? mins[v] : maxs[v];
        } else {
            driver = u;
            shift[v] = static_cast<float>(amount);
            m[u] = view.snap.x == 0 ? maxs[u] : mins[u];
            n[u] = view.snap.x == 0 ? mins[u] : maxs[u];
        }
        skewSelection(map, shift, m, n, driver, driver, driver);
        break;
    }
    case handleMode::bevel: {
        const float cornerU = dragDX == 1 ? mins[u] : maxs[u];
        const float to = static_cast<float>(newU);
        // Checked before the questions below, so the user is not asked about a bevel that changes
        // nothing.
        if (to == cornerU)
            break;
        // The box's u bounds at its two v sides, of which a bevel moves a single one. In a box
        // from 0 to 64, the high corner on the dragDY 1 side dragged to 48 leaves lo0 and lo1 at
        // 0, sets hi0 to 48 and keeps hi1 at 64.
        float lo0 = mins[u], lo1 = mins[u], hi0 = maxs[u], hi1 = maxs[u];
        if (dragDX == 1)
            (dragDY == 1 ? lo0 : lo1) = to;
        else
            (dragDY == 1 ? hi0 : hi1) = to;
        taperSelection(map, lo0, lo1, hi0, hi1, u, v, mins, maxs, askPlanarity(host()),
                       askConvexity(host()));
        break;
    }
    }
}

void brushSelector::nextKind(pos& view) {
    // Steps through the values 0, 1, 2 and back to 0, so handleKind must keep exactly these three.
    kind = static_cast<handleKind>((static_cast<int>(kind) + 1) % 3);
    redrawSelectionInViews(view);
}

// Resets only the drag state; the mouse capture and the overlay are left to the caller.
void brushSelector::endDrag(pos&) {
    dragDX = NO_DRAG;
    dragView = nullptr;
}

void brushSelector::doubleClick(pos&, int, int, int) {}

void brushSelector::cancel(pos& view) {
    // dragView counts as well, since a press that started no drag still holds the capture and must
    // release it.
    const bool wasDragging = dragging() || dragView;
    if (overlay.kind != overlayKind::none) {
        resetOverlay(view);
        // A drag given up leaves nothing selected, so nothing half-moved stays in hand.
        select(view, nullptr, false);
    }
    if (wasDragging) {
        host().release(view);
        view.setStatusText("");
    }
    endDrag(view);
}

// ---- commands --------------------------------------------------------------------------------

void brushSelector::insertPrimitive(pos& view, int x, int y) {
    mapEntity* map = view.map;
    if (!map || !currentLayerAccepts(*map))
        return;
    // Makes a cube with sides of 2g around the clicked point: with g = 8, a depth centre of 0 and
    // a click at (100, 40), it spans 92 to 108, 32 to 48 and -8 to 8 in depth.
    const float g = static_cast<float>(view.depthGrid());
    const float m = static_cast<float>(view.depthCentre());
    vec3 s{m - g, m - g, m - g};
    s[view.orienu] = static_cast<float>(view.mapU(x)) - g;
    s[view.orienv] = static_cast<float>(view.mapV(y)) - g;
    vec3 d{2 * g, 2 * g, 2 * g};
    if (entity* added = addNewBrush(
            view, "Insert brush", [&](brush& b, texture* tex) { return makeCuboid(b, s, d, tex); }))
        select(view, added, false);
}

void brushSelector::group(pos& view) {
    mapEntity* map = view.map;
    if (!map || map->selectionCount() == 0)
        return;
    // A separate list, so changes to the selection during the edit cannot disturb it. The copies
    // are made while the originals are still in the map; removal, new group and selection then
    // belong to one step.
    const std::vector<entity*> members = map->getSelection().items();
    std::vector<std::unique_ptr<entity>> copies;
    copies.reserve(members.size());
    for (const entity* e : members)
        copies.push_back(e->copyForEdit());
    edit change(*map, "Group");
    change.remove(members);
    auto father = std::make_unique<entity>();
    father->setKey("XMPentityname", "groupFather");
    for (auto& c : copies)
        father->addChild(std::move(c));
    entity* added = addToRoot(view, change, std::move(father));
    added->resolveClasses(classListOf(*map));
    map->selectOnly(added);
    change.commit();
}

void brushSelector::ungroup(pos& view) {
    mapEntity* map = view.map;
    if (!map || map->selectionCount() == 0)
        return;
    edit change(*map, "Ungroup");
    // Loops over a copy of the list, because removing entities may change the selection underway.
    for (entity* e : std::vector<entity*>(map->getSelection().items())) {
        // One selected inside another went with it.
        if (!map->isInSubtree(e))
            continue;
        entity* parent = e->parentEntity();
        // An entity without a parent has no place to put its children, and one without children is
        // no group; both stay as they are.
        if (!parent || e->getEntityList().count() == 0)
            continue;
        std::vector<std::unique_ptr<entity>> children;
        for (const entity* child : e->getEntityList())
            children.push_back(child->copyForEdit());
        // The emptied group goes into the step with what it held, so undo puts it back whole.
        change.remove(e);
        // The children go to the group's own parent, so opening a nested group leaves the outer
        // one in place.
        for (auto& child : children)
            change.addTo(*parent, std::move(child))->resolveClasses(classListOf(*map));
    }
    // Also drops entities that were skipped, so nothing is selected after an ungroup.
    map->getSelection().clear();
    change.commit();
}

// ---- the handle tool -------------------------------------------------------------------------

handleTool::handleTool(toolSet& owner) : brushSelector(owner, toolPicture::brushSelector) {}

std::string handleTool::caption() const {
    return "Brush Handle tool";
}

bool handleTool::showsHandles() const {
    return true;
}

bool handleTool::needsRepaintAfter(const tool* old, const pos&) const {
    // The reverse of the base class: a repaint is due when the old tool showed no handles, or when
    // there was none.
    return !old || !old->showsHandles();
}

// Never picks an entity. Handles were already tried by the inherited mouseDown, so what arrives
// here either moves the selection or goes to the multi-handle selector, whichever button was
// pressed.
void handleTool::clickAt(int32_t u, int32_t v, int button, pos& view) {
    vec3 mins;
    vec3 maxs;
    const bool any = selectionBounds(*view.map, mins, maxs);
    if (host().shiftHeld() || host().controlHeld() || !any ||
        !strictlyInside(view, u, v, mins, maxs)) {
        handOver(view, leftAreaTool(), lastX, lastY, button);
        return;
    }
    beginTranslate(view, u, v);
}

tool* handleTool::leftAreaTool() const {
    return &tools.at(toolIndex::multiHandleSelector);
}

tool* handleTool::rightAreaTool() const {
    return &tools.at(toolIndex::multiHandleSelector);
}
