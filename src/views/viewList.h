#pragma once
// The open views of the editor (2D views and cameras), most recently activated first. The list
// owns them; many commands walk it to act on every view of one map.

#include "views/pos.h"

#include <cstdint>
#include <memory>
#include <vector>

class mapEntity;

class viewList {
  public:
    viewList() = default;
    ~viewList();
    viewList(const viewList&) = delete;
    viewList& operator=(const viewList&) = delete;

    // Links the view at the head and answers it.
    pos* add(std::unique_ptr<pos> view);
    // Unlinks and destroys the view (nothing when it is not here).
    void remove(pos* view);
    // Unlinks the view and hands it back.
    std::unique_ptr<pos> take(pos* view);
    // Moves the view to the head.
    void activate(pos* view);

    std::size_t count() const { return views.size(); }
    pos* at(std::size_t i) const { return i < views.size() ? views[i].get() : nullptr; }
    pos* first() const { return at(0); }
    bool contains(const pos* view) const;
    // Views of `map` in list order.
    std::vector<pos*> viewsOf(const mapEntity* map) const;
    // Every view, in list order.
    std::vector<pos*> all() const;

  private:
    std::vector<std::unique_ptr<pos>> views;
};

// Commands that act on every view of a map. Each repaints the views it changed.
//
// Centre every view of the map on the middle of the selection (nothing when it is empty).
void centreViewsOnSelection(viewList& list, mapEntity* map);
// Zoom to fit: every view of the map, or only `active` when `allViews` is false.
void zoomViewsToMap(viewList& list, mapEntity* map, pos* active, bool allViews);
// Center and zoom: the selection in the active view (every view with `shift`); an empty
// selection zooms to fit the same way.
void centreAndZoom(viewList& list, pos& active, bool shift);
void setMapModeOfViews(viewList& list, mapEntity* map, uint8_t mode);
// The grid toggle flips the grid flag; the snap toggle flips snap and snap angles; the 'g' key
// flips all three.
void toggleGrid(viewList& list, mapEntity* map);
void toggleSnap(viewList& list, mapEntity* map);
void toggleGridAndSnap(viewList& list, mapEntity* map);
// Renew the captions of the map's views and repaint them.
void redrawViewsOf(viewList& list, mapEntity* map);
// The axis movement buttons: `checked` are the X, Y and Z buttons' states, `clicked` the axis
// clicked. Without shift the active view's mask is rebuilt from the buttons; with it the clicked
// axis is set or cleared in every view of the map. The depth axis stays locked in every view.
void applyAxisButtons(viewList& list, pos& active, const bool checked[3], int clicked, bool shift);
