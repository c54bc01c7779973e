/*
 * Carries out the editing commands on the selection of a view's map and keeps a clipboard of
 * entity copies that belongs to this one tool object. The commands that change the map first
 * return when there is no map or nothing to act on. Clear, Paste and the class change then work
 * inside one `edit` and commit it at the end, while the CSG commands and Hollow pass the map on to
 * their own functions.
 */
#include "tools/selector.h"

#include "document/bounds.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/transform.h"
#include "edit/csg.h"
#include "edit/hollow.h"
#include "views/entityDrawing.h"
#include "views/mapDrawing.h"
#include "views/pos.h"

#include <cmath>

selector::~selector() = default;

void selector::changeSelection(mapEntity& map, entity* e, bool toggle, bool appendOnly) {
    entityArray& selection = map.getSelection();
    if (!e) {
        // Toggling nothing and clearing an empty selection both end here, before the views are
        // told of a change that did not happen.
        if (toggle || selection.empty())
            return;
        selection.clear();
    } else if (!toggle) {
        map.selectOnly(e);
    } else if (const std::size_t at = selection.indexOf(e); at != notFound && !appendOnly) {
        selection.removeAt(at);
    } else {
        selection.add(e);
    }
    if (!map.activeEdit())
        map.selectionChanged();
}

void selector::drawSelectedEntities(pos& view, drawContext& ctx) {
    const mapEntity* map = view.map;
    if (!map)
        return;
    const uint32_t flags = drawFlagsFor(view.mapMode, ctx.settings);
    ctx.selectPen(viewPens::normal);
    ctx.selectFill(fill::none());
    for (std::size_t i = 0; i < map->selectionCount(); ++i)
        drawSelected(ctx, *map->selectionItem(i), view, flags);
}

void selector::viewActivated(pos&) {}

// The selection display is drawn over the map from the selection itself, and the views draw it
// again when the document tells them the selection changed: nothing is left to undraw by hand.
void selector::undrawSelection(pos&, entity*, bool) {}

void selector::deleteSelection(pos& view) {
    mapEntity* map = view.map;
    if (!map || map->selectionCount() == 0)
        return;
    edit change(*map, "Clear");
    change.removeSelection();
    change.commit();
}

void selector::copy(pos& view) {
    const mapEntity* map = view.map;
    // Copying nothing keeps what was copied before.
    if (!map || map->selectionCount() == 0)
        return;
    // A new container replaces the former one, so a second Copy discards the earlier content
    // instead of adding to it.
    clipboard = std::make_unique<entity>();
    for (std::size_t i = 0; i < map->selectionCount(); ++i)
        clipboard->addChild(map->selectionItem(i)->copy());
}

void selector::cut(pos& view) {
    // The copy has to come first, while the entities are still selected.
    copy(view);
    deleteSelection(view);
}

void selector::paste(pos& view) {
    mapEntity* map = view.map;
    if (!map || !clipboard || clipboard->getEntityList().count() == 0)
        return;
    vec3 mins{0, 0, 0};
    vec3 maxs{0, 0, 0};
    // The bounds span the whole clipboard, so one offset moves all copies and their arrangement is
    // kept.
    entityBounds(*clipboard, mins, maxs);
    // The copies land centred on the middle of the view, on the depth centre.
    vec3 offset;
    const float depth = static_cast<float>(view.depthCentre());
    // Treats all three axes as the depth axis; the two view axes are overwritten below. With
    // bounds 0 to 33 and a depth centre of 50 the offset is trunc(50 - 16.5) = 33, a whole number,
    // so whole coordinates stay whole.
    for (int axis = 0; axis < 3; ++axis)
        offset[axis] = std::trunc(depth - (mins[axis] + maxs[axis]) / 2);
    offset[view.orienu] = std::trunc(static_cast<float>(view.centreU()) -
                                     (mins[view.orienu] + maxs[view.orienu]) / 2);
    offset[view.orienv] = std::trunc(static_cast<float>(view.centreV()) -
                                     (mins[view.orienv] + maxs[view.orienv]) / 2);
    edit change(*map, "Paste");
    entityArray& selection = map->getSelection();
    selection.clear();
    for (const entity* e : clipboard->getEntityList()) {
        // A further copy goes into the map and the clipboard keeps its own, so Paste can be
        // repeated.
        entity* copy = addToRoot(view, change, e->copy());
        // The copies take this map's classes and textures by name.
        copy->resolveClasses(classListOf(*map));
        copy->resolveTextures(map->getWads());
        translateEntity(*copy, offset);
        selection.add(copy);
    }
    change.commit();
}

void selector::selectNone(pos& view) {
    // Uses the virtual select, so a derived tool's own selection handling takes part.
    select(view, nullptr, false);
}

void selector::csgSubtract(pos& view) {
    if (view.map && view.map->selectionCount() != 0)
        subtractSelection(*view.map);
}

void selector::csgIntersect(pos& view) {
    if (view.map && view.map->selectionCount() != 0)
        intersectSelection(*view.map);
}

void selector::hollow(pos& view) {
    if (!view.map || view.map->selectionCount() == 0)
        return;
    // Tests whether there is an answer, not its value; without one the map is left alone.
    if (const std::optional<int> width = host().askHollowWidth())
        hollowSelection(*view.map, *width);
}

void selector::classChosen(pos& view, int index) {
    mapEntity* map = view.map;
    // A negative index must be refused before the cast below, which would turn -1 into a huge
    // unsigned number.
    if (!map || map->selectionCount() == 0 || index < 0)
        return;
    const entityClass* cls = classListOf(*map).getClasses().itemAt(static_cast<std::size_t>(index));
    if (!cls)
        return;
    edit change(*map, "Change class");
    for (entity* e : map->getSelection().items()) {
        const std::string* now = e->getKey("classname");
        // Entities that already have the class are left out of the edit.
        if (now && *now == cls->getName())
            continue;
        change.changeKeys(e);
        e->setKey("classname", cls->getName());
    }
    change.commit();
}
