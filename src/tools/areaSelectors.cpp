/*
 * Runs the rubber-band drag and acts on what the band catches. A press stores the snapped start
 * point and captures the mouse, moves redraw the band, and the release orders the corners, calls
 * bandReleased and hands over to the previous tool. The selectors differ mainly in the rule they
 * return, while the vertex one replaces bandReleased to mark corners instead of selecting
 * entities. `dragView` ties the steps together: it is set only while a drag runs and names the
 * view it began in.
 */
#include "tools/areaSelectors.h"

#include "document/mapEntity.h"
#include "edit/vertexEdit.h"
#include "platform/userPrompts.h"
#include "tools/toolSet.h"
#include "views/pos.h"

#include <algorithm>
#include <unordered_set>

partialSelector::partialSelector(toolSet& owner, int picture) : plainTool(owner, picture) {}

std::string partialSelector::caption() const {
    return "Partial selector";
}

toolCursor partialSelector::cursor() const {
    return toolCursor::area;
}

bandRule partialSelector::rule() const {
    return bandRule::intersecting;
}

bool partialSelector::shiftAddsPoints() const {
    return true;
}

bool partialSelector::dragsIn(const pos& view) const {
    return dragView == &view;
}

void partialSelector::mouseDown(pos& view, int x, int y, int) {
    lastX = x;
    lastY = y;
    // The start is kept in snapped map units, not pixels, so sizes and the final band lie on the
    // same points.
    snappedMapPoint(view, x, y, startU, startV);
    overlay = overlayShape{};
    dragView = &view;
    host().capture(view);
}

void partialSelector::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    tool::mouseMove(view, x, y, buttons, spaceHeld);
    // Needs a held button, the view the drag began in and a real change of pixel; the last test
    // avoids redrawing the same band.
    if (buttons != 0 && dragView == &view && (x != lastX || y != lastY)) {
        int32_t u = 0;
        int32_t v = 0;
        snappedMapPoint(view, x, y, u, v);
        // The size is signed: from (64, 0) to (32, 96) it reads (-32x96).
        view.setStatusText(formatText("(%ix%i)", u - startU, v - startV));
        // Both corners are converted back from map units, so the band shown sits on the snapped
        // points and may differ from the pointer's position.
        xorRect(overlay, view, view.screenU(static_cast<float>(startU)),
                view.screenV(static_cast<float>(startV)), view.screenU(static_cast<float>(u)),
                view.screenV(static_cast<float>(v)), true);
    }
    lastX = x;
    lastY = y;
}

void partialSelector::mouseUp(pos& view, int x, int y, int) {
    host().release(view);
    // A release in another view, or in one without a map, ends the drag and selects nothing;
    // bandReleased dereferences view.map.
    if (dragView != &view || !view.map) {
        dragView = nullptr;
        return;
    }
    dragView = nullptr;
    int32_t u = 0;
    int32_t v = 0;
    snappedMapPoint(view, x, y, u, v);
    // Sorting lets the drag run in any direction: from (64, 0) to (0, 32) gives 0..64 by 0..32.
    const band area{std::min(startU, u), std::min(startV, v), std::max(startU, u),
                    std::max(startV, v)};
    resetOverlay(view);
    bandReleased(view, area);
    restorePrevious(view);
}

// `changed` keeps selectionChanged from being sent when a band over empty space leaves an empty
// selection empty.
void partialSelector::bandReleased(pos& view, const band& area) {
    mapEntity& map = *view.map;
    entityArray& selection = map.getSelection();
    bool changed = false;
    if (!host().controlHeld() && !selection.empty()) {
        selection.clear();
        changed = true;
    }
    std::vector<entity*> caught;
    // The search starts at the view's root entity. Shift counts only where the selector allows it.
    collectInBand(*view.rootEntity(), view, area, rule(), shiftAddsPoints() && host().shiftHeld(),
                  caught);
    // Built after the clearing above, so it holds earlier entries only when Control kept them. The
    // set stops an entity from being selected twice, and Control adds without ever deselecting.
    std::unordered_set<const entity*> already(selection.items().begin(), selection.items().end());
    for (entity* e : caught)
        if (already.insert(e).second) {
            selection.add(e);
            changed = true;
        }
    if (changed)
        map.selectionChanged();
}

// The brush selector is the fallback when no tool handed over to this one.
void partialSelector::restorePrevious(pos&) {
    tool* back = previousTool ? previousTool : &tools.at(toolIndex::brushSelector);
    tools.setTool(back);
}

// Can also be called with no drag running; then there is no capture to release and the status text
// is left alone.
void partialSelector::cancel(pos& view) {
    resetOverlay(view);
    if (dragView) {
        host().release(view);
        view.setStatusText("");
    }
    dragView = nullptr;
    // If another tool has already taken over, it must not be replaced by the previous one.
    if (tools.current() == this)
        restorePrevious(view);
}

void partialSelector::selectNone(pos& view) {
    select(view, nullptr, false);
}

fullSelector::fullSelector(toolSet& owner) : partialSelector(owner) {}
std::string fullSelector::caption() const {
    return "Full selector";
}
bandRule fullSelector::rule() const {
    return bandRule::inside;
}

multiHandleSelector::multiHandleSelector(toolSet& owner) : partialSelector(owner) {}
std::string multiHandleSelector::caption() const {
    return "Multi handle selector";
}
bool multiHandleSelector::showsHandles() const {
    return true;
}
bandRule multiHandleSelector::rule() const {
    return bandRule::centreInside;
}

entityFullSelector::entityFullSelector(toolSet& owner)
    : partialSelector(owner, toolPicture::entityFullSelector) {}
std::string entityFullSelector::caption() const {
    return "Multiple Entity selector";
}
bool entityFullSelector::showsEntityDetails(const pos&) const {
    return true;
}
std::optional<pen> entityFullSelector::entityBoxPen() const {
    return std::nullopt;
}
bandRule entityFullSelector::rule() const {
    return bandRule::pointsOnly;
}
// The rule already collects points only, so Shift has nothing to add.
bool entityFullSelector::shiftAddsPoints() const {
    return false;
}

multiVerticeSelector::multiVerticeSelector(toolSet& owner)
    : partialSelector(owner, toolPicture::multiVerticeSelector) {}
std::string multiVerticeSelector::caption() const {
    return "Multiple vertice selector";
}
bool multiVerticeSelector::worksOnVertices() const {
    return true;
}
// Only the view's two axes are passed, so the band sets no limit on depth. Control is handed on
// for the marks, and the entity selection is not touched.
void multiVerticeSelector::bandReleased(pos& view, const band& area) {
    markVerticesInBand(*view.map, view.orienu, view.orienv, static_cast<float>(area.umin),
                       static_cast<float>(area.vmin), static_cast<float>(area.umax),
                       static_cast<float>(area.vmax), host().controlHeld());
}
