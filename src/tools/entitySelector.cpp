/*
 * Picks, drags and edits point entities in a 2D view. A press goes through pick; if nothing is
 * selected afterwards it is passed on to the area selector, otherwise it starts a drag. Moves show
 * the shifted bounds as an outline only, and the map changes at the release, in one edit.
 * movedOrigin serves both, so outline and result follow the same grid rules. dragView marks the
 * view the drag began in, and without it moves and release leave the selection where it is.
 */
#include "tools/entitySelector.h"

#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/transform.h"
#include "edit/selectionTransform.h"
#include "platform/userPrompts.h"
#include "tools/picking.h"
#include "tools/toolSet.h"
#include "views/entityDrawing.h"
#include "views/mapDrawing.h"
#include "views/pos.h"

#include <cmath>
#include <cstdlib>

entitySelector::entitySelector(toolSet& owner) : selector(owner, toolPicture::entitySelector) {}

std::string entitySelector::caption() const {
    return "Entity Selector";
}

bool entitySelector::showsEntityDetails(const pos&) const {
    return true;
}

std::optional<pen> entitySelector::entityBoxPen() const {
    return std::nullopt;
}

bool entitySelector::acceptsBindings() const {
    return true;
}

bool entitySelector::needsRepaintAfter(const tool* old, const pos& view) const {
    // A repaint can be skipped only if the old tool already showed entity details with the same
    // box pen; with no old tool it is needed.
    return !(old && old->showsEntityDetails(view) && old->entityBoxPen() == entityBoxPen());
}

bool entitySelector::dragsIn(const pos& view) const {
    return dragView == &view;
}

void entitySelector::select(pos& view, entity* e, bool toggle) {
    if (view.map)
        changeSelection(*view.map, e, toggle, true);
}

void entitySelector::drawSelection(pos& view, drawContext& ctx) {
    drawSelectedEntities(view, ctx);
}

// Needs a view with a map, which both callers check first.
void entitySelector::pick(pos& view, int x, int y) {
    mapEntity& map = *view.map;
    // A press on what is selected keeps the selection, so it can be dragged.
    for (entity* e : map.getSelection().items())
        if (pickPoint(*e, x, y, view))
            return;
    entity* hit = pickPoint(*view.rootEntity(), x, y, view);
    if (hit && map.getSelection().indexOf(hit) != notFound)
        return;
    select(view, hit, host().controlHeld());
}

void entitySelector::mouseDown(pos& view, int x, int y, int button) {
    lastX = x;
    lastY = y;
    if (!view.map)
        return;
    pick(view, x, y);
    if (view.map->selectionCount() == 0) {
        // The area selector gets this same press before it becomes current, so the user can go on
        // dragging without a second click. previousTool is set first and names this tool as the
        // one it came from.
        tool& area = tools.at(toolIndex::entityFullSelector);
        area.previousTool = this;
        area.mouseDown(view, x, y, button);
        tools.setTool(&area, true);
        return;
    }
    // The drag is measured from this point on every move and at the release, so rounding does not
    // add up from move to move.
    pressU = view.mapU(x);
    pressV = view.mapV(y);
    dragView = &view;
    host().capture(view);
}

vec3 entitySelector::movedOrigin(const pos& view, const entity& e, int32_t du, int32_t dv,
                                 bool shift) const {
    const bool snapOn = (view.map->viewFlags & viewFlag::snap) != 0;
    const entityClass& cls = classOf(e);
    // Starting from the present origin keeps the depth axis, and any axis the view's moveMask
    // leaves out, as they are.
    vec3 out = e.origin;
    auto move = [&](int axis, int32_t delta, bool isU) {
        if (!(view.moveMask & (1u << axis)))
            return;
        const float from = e.origin[axis] + static_cast<float>(delta);
        auto snapped = [&](int32_t value) { return isU ? view.snapU(value) : view.snapV(value); };
        if (!snapOn) {
            out[axis] = std::trunc(from);
        } else if (shift) {
            out[axis] = static_cast<float>(snapped(static_cast<int32_t>(from)));
        } else {
            // The class box's corner lands on the grid, as it does when the entity is placed.
            const float offset = cls.hasBoundingBox() ? static_cast<float>(cls.min(axis)) : 0.0f;
            // Origin 20, drag 5, box minimum -15 and a grid of 8: the corner at 25 - 15 = 10 snaps
            // to 8, and the origin becomes 8 + 15 = 23. With Shift the origin itself snaps, from
            // 25 to 24.
            out[axis] = static_cast<float>(snapped(static_cast<int32_t>(from + offset))) - offset;
        }
    };
    move(view.orienu, du, true);
    move(view.orienv, dv, false);
    return out;
}

void entitySelector::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    mapEntity* map = view.map;
    if (buttons == 0 && map) {
        if (const entity* hit = pickPoint(*view.rootEntity(), x, y, view)) {
            host().setCursor(view, toolCursor::entityHover);
            view.setStatusText(entityName(*hit) + ", a " + classOf(*hit).getName());
        } else {
            tool::mouseMove(view, x, y, buttons, spaceHeld);
        }
    } else {
        tool::mouseMove(view, x, y, buttons, spaceHeld);
    }
    if (buttons == 1 && dragView == &view && map && map->selectionCount() != 0 &&
        (x != lastX || y != lastY)) {
        const int32_t du = view.mapU(x) - pressU;
        const int32_t dv = view.mapV(y) - pressV;
        // The first selected entity sets the shift of the whole outline. At the release each
        // entity is snapped from its own origin, so the others can end a little off what the
        // outline showed.
        const entity& first = *map->selectionItem(0);
        vec3 mins;
        vec3 maxs;
        if (first.hasOrigin() && selectionBounds(*map, mins, maxs)) {
            const vec3 to = movedOrigin(view, first, du, dv, host().shiftHeld());
            const vec3 by = subtract(to, first.origin);
            xorRect(overlay, view, view.screenU(mins[view.orienu] + by[view.orienu]),
                    view.screenV(mins[view.orienv] + by[view.orienv]),
                    view.screenU(maxs[view.orienu] + by[view.orienu]),
                    view.screenV(maxs[view.orienv] + by[view.orienv]), true);
        }
    }
    // Updated last, because the drag test above compares with the pixel before this move.
    lastX = x;
    lastY = y;
}

void entitySelector::mouseUp(pos& view, int x, int y, int button) {
    host().release(view);
    if (dragView != &view || !view.map) {
        dragView = nullptr;
        return;
    }
    dragView = nullptr;
    resetOverlay(view);
    mapEntity& map = *view.map;
    // mouseDown picks for every button, so a right click has already settled which selection these
    // properties are for.
    if (button == 2) {
        if (map.selectionCount() != 0)
            editProperties(*this, view, host());
        return;
    }
    const int32_t du = view.mapU(x) - pressU;
    const int32_t dv = view.mapV(y) - pressV;
    // Less than half a grid step is a click, not a move.
    if (std::abs(du) < view.gridU() / 2 && std::abs(dv) < view.gridV() / 2)
        return;
    const bool shift = host().shiftHeld();
    std::vector<vec3> moves;
    bool any = false;
    for (const entity* e : map.getSelection().items()) {
        // An entity without an origin still gets a zero entry, since moves is matched to the
        // selection by index below.
        vec3 by{0, 0, 0};
        if (e->hasOrigin())
            by = subtract(movedOrigin(view, *e, du, dv, shift), e->origin);
        any = any || by[0] != 0 || by[1] != 0 || by[2] != 0;
        moves.push_back(by);
    }
    // Snapping can bring every origin back to where it was; then no edit is opened.
    if (!any)
        return;
    edit change(map, "Move");
    change.modifySelection();
    // The items are read anew after modifySelection, and moves[i] belongs to moved[i], so the
    // selection must keep its order across that call.
    const std::vector<entity*> moved = map.getSelection().items();
    for (std::size_t i = 0; i < moved.size(); ++i)
        translateEntity(*moved[i], moves[i]);
    if (!selectionWithinRange(map))
        return;
    change.commit();
}

void entitySelector::doubleClick(pos& view, int x, int y, int) {
    if (!view.map)
        return;
    // Picking comes first so that the menu works on what is under the pointer. An id below
    // CLASS_MENU_FIRST_ID stands for no class and is ignored.
    pick(view, x, y);
    if (view.map->selectionCount() == 0)
        return;
    const int id = host().popup(view, x, y, toolPopup::classMenu);
    if (id >= CLASS_MENU_FIRST_ID)
        classChosen(view, id - CLASS_MENU_FIRST_ID);
}

void entitySelector::cancel(pos& view) {
    resetOverlay(view);
    if (dragView) {
        host().release(view);
        view.setStatusText("");
    }
    dragView = nullptr;
}

void entitySelector::insertPrimitive(pos& view, int x, int y) {
    if (!view.map)
        return;
    const std::string name = host().defaultEntity();
    if (name.empty()) {
        prompts().messageBox("Cannot continue",
                             "There is no default entity to insert. Name one in the options "
                             "(\"Default entity\") first.",
                             promptButtons::ok, promptIcon::stop);
        return;
    }
    entity proto;
    proto.setKey("classname", name);
    insertEntityAtPixel(view, x, y, proto);
}

void entitySelector::group(pos&) {}

void entitySelector::ungroup(pos&) {}

void editProperties(tool& current, pos& view, toolHost& host) {
    mapEntity* map = view.map;
    if (!map || map->selectionCount() == 0)
        return;
    if (map->selectionCount() > 1 &&
        prompts().messageBox("Cindral asks", "Cannot edit multiple entities. Group then edit?",
                             promptButtons::yesNo, promptIcon::question) == promptAnswer::yes)
        current.group(view);
    // The count is read again because group may have brought the selection down to one entity. The
    // entity selector's own group does nothing, so with that tool a Yes leads to the message
    // below.
    if (map->selectionCount() == 1)
        host.openProperties(*map, *map->selectionItem(0));
    else
        prompts().messageBox("Cannot continue", "Cannot group with this tool", promptButtons::ok,
                             promptIcon::stop);
}
