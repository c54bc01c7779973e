/*
 * Keeps the open views in activation order and carries out commands on the views of one map. The
 * list owns its views, and sets a view's owner pointer when linking it and clears it when
 * unlinking it. The commands find their targets through viewsOf, then change the views or the
 * map's flags. Changes to flags or map mode end in redrawViewsOf, which renews captions and
 * repaints.
 */
#include "views/viewList.h"

#include "document/mapEntity.h"
#include "edit/selectionTransform.h"

#include <algorithm>

viewList::~viewList() {
    // Views are unlinked before they go, so a view's destructor never walks a half-destroyed list.
    while (!views.empty()) {
        std::unique_ptr<pos> last = std::move(views.back());
        views.pop_back();
        last->owner = nullptr;
    }
}

pos* viewList::add(std::unique_ptr<pos> view) {
    pos* raw = view.get();
    if (!raw)
        return nullptr;
    raw->owner = this;
    views.insert(views.begin(), std::move(view));
    return raw;
}

std::unique_ptr<pos> viewList::take(pos* view) {
    const auto at = std::find_if(views.begin(), views.end(),
                                 [view](const std::unique_ptr<pos>& p) { return p.get() == view; });
    if (at == views.end())
        return nullptr;
    std::unique_ptr<pos> out = std::move(*at);
    views.erase(at);
    out->owner = nullptr;
    return out;
}

void viewList::remove(pos* view) {
    // take answers null for a view that is not in the list, and resetting a null unique_ptr does
    // nothing, so no check is needed.
    take(view).reset();
}

void viewList::activate(pos* view) {
    const auto at = std::find_if(views.begin(), views.end(),
                                 [view](const std::unique_ptr<pos>& p) { return p.get() == view; });
    // Only the views up to this one shift, and the rest keep their order: with A, B, C, D,
    // activating C gives C, A, B, D.
    if (at != views.end())
        std::rotate(views.begin(), at, at + 1);
}

bool viewList::contains(const pos* view) const {
    return std::any_of(views.begin(), views.end(),
                       [view](const std::unique_ptr<pos>& p) { return p.get() == view; });
}

// The result is a separate vector, so reordering the list does not disturb a loop over it. Its
// pointers own nothing and dangle once their view is destroyed.
std::vector<pos*> viewList::viewsOf(const mapEntity* map) const {
    std::vector<pos*> out;
    for (const auto& v : views)
        if (v->map == map)
            out.push_back(v.get());
    return out;
}

std::vector<pos*> viewList::all() const {
    std::vector<pos*> out;
    out.reserve(views.size());
    for (const auto& v : views)
        out.push_back(v.get());
    return out;
}

void centreViewsOnSelection(viewList& list, mapEntity* map) {
    vec3 mins;
    vec3 maxs;
    if (!map || !selectionBounds(*map, mins, maxs))
        return;
    const vec3 centre{(mins[0] + maxs[0]) / 2, (mins[1] + maxs[1]) / 2, (mins[2] + maxs[2]) / 2};
    for (pos* v : list.viewsOf(map))
        v->centreOn(centre);
    for (pos* v : list.viewsOf(map))
        v->invalidate(true);
}

void zoomViewsToMap(viewList& list, mapEntity* map, pos* active, bool everyView) {
    if (!everyView) {
        if (active)
            active->zoomToMap();
        return;
    }
    for (pos* v : list.viewsOf(map))
        v->zoomToMap();
}

void centreAndZoom(viewList& list, pos& active, bool shift) {
    if (!active.map)
        return;
    if (active.map->getSelection().empty()) {
        zoomViewsToMap(list, active.map, &active, shift);
        return;
    }
    if (!shift) {
        active.zoomToSelection();
        return;
    }
    for (pos* v : list.viewsOf(active.map))
        v->zoomToSelection();
}

void redrawViewsOf(viewList& list, mapEntity* map) {
    for (pos* v : list.viewsOf(map)) {
        v->updateCaption();
        v->invalidate(true);
    }
}

void setMapModeOfViews(viewList& list, mapEntity* map, uint8_t mode) {
    for (pos* v : list.viewsOf(map))
        v->mapMode = mode;
    // Runs after every view has its new mode, so captions and repaints work from the changed
    // value.
    redrawViewsOf(list, map);
}

void toggleGrid(viewList& list, mapEntity* map) {
    if (!map)
        return;
    map->viewFlags ^= viewFlag::grid;
    redrawViewsOf(list, map);
}

void toggleSnap(viewList& list, mapEntity* map) {
    if (!map)
        return;
    // Each bit flips on its own: snap on with snapAngles off becomes snap off with snapAngles on.
    map->viewFlags ^= viewFlag::snap | viewFlag::snapAngles;
    redrawViewsOf(list, map);
}

void toggleGridAndSnap(viewList& list, mapEntity* map) {
    if (!map)
        return;
    map->viewFlags ^= viewFlag::grid | viewFlag::snap | viewFlag::snapAngles;
    redrawViewsOf(list, map);
}

void applyAxisButtons(viewList& list, pos& active, const bool checked[3], int clicked, bool shift) {
    if (!shift) {
        uint8_t mask = 0;
        for (int axis = 0; axis < 3; ++axis)
            if (checked[axis])
                mask = static_cast<uint8_t>(mask | (1u << axis));
        // With all three buttons checked the mask is 7; a depth axis of 2 then clears bit value 4
        // and leaves 3. This path does not use clicked.
        active.moveMask = static_cast<uint8_t>(mask & ~(1u << active.depthAxis()));
        return;
    }
    if (clicked < 0 || clicked > 2)
        return;
    for (pos* v : list.viewsOf(active.map)) {
        if (checked[clicked])
            v->moveMask = static_cast<uint8_t>(v->moveMask | (1u << clicked));
        else
            v->moveMask = static_cast<uint8_t>(v->moveMask & ~(1u << clicked));
        // Views of one map can look along different axes, so the lock is applied per view: setting
        // axis 2 lasts in a view whose depth axis is 0, but is undone here where it is 2.
        v->moveMask = static_cast<uint8_t>(v->moveMask & ~(1u << v->depthAxis()));
    }
}
