/*
 * Keeps all views of one map on a common root. The root is read back from the views rather than
 * stored here; leadViews sets it for all of them, and dropLostRoots resets single views.
 */
#include "app/leadingViews.h"

#include "document/leading.h"
#include "document/mapEntity.h"
#include "views/pos.h"
#include "views/viewList.h"

entity* shownRoot(viewList& views, mapEntity& map) {
    // The first root that still resolves answers for every view; with no views, the map does.
    for (pos* view : views.viewsOf(&map))
        if (entity* root = view->root.resolve())
            return root;
    return &map;
}

bool leadingGroupOpen(viewList& views, mapEntity& map) {
    return shownRoot(views, map) != &map;
}

entity* leadViews(viewList& views, mapEntity& map, entity* target) {
    // The old root is read before any view is given the new one.
    entity* root = setLeading(map, target, shownRoot(views, map));
    for (pos* view : views.viewsOf(&map)) {
        view->setRoot(root);
        view->invalidate(true);
    }
    // The selection was cleared outside an edit.
    map.selectionChanged();
    return root;
}

std::optional<std::string> setLeadingFromSelection(viewList& views, mapEntity& map) {
    if (map.selectionCount() > 1)
        return std::string("Select one brush or group, or select nothing to see the whole map.");
    leadViews(views, map, map.selectionCount() == 1 ? map.selectionItem(0) : &map);
    return std::nullopt;
}

void backToMapInViews(viewList& views, mapEntity& map) {
    leadViews(views, map, &map);
}

bool dropLostRoots(viewList& views, mapEntity& map) {
    bool changed = false;
    for (pos* view : views.viewsOf(&map)) {
        // An empty reference is left alone; only a root that was set and no longer resolves is
        // replaced.
        if (view->root.empty() || view->root.resolve())
            continue;
        view->setRoot(&map);
        view->invalidate(true);
        changed = true;
    }
    return changed;
}
