#pragma once
// A window of the MDI area that belongs to one map: a 2D view, a 3D camera, a texture browser, a
// layer window. The frame finds its active map through the active child, so a command works on
// the map of whichever of these is in front; any other child belongs to no map.

class mapEntity;
class QWidget;

class mapChild {
  public:
    virtual ~mapChild() = default;
    // The map this window shows; none once it has let go of it.
    virtual mapEntity* map() const = 0;
};

// The map of an MDI child: the child itself or the widget it holds may be the mapChild. None for
// any other window and for none.
mapEntity* mapOfChild(QWidget* child);

// Closing the last window of a map closes the map: true when it may go, after asking when the map
// is modified ("Closing this window will close the map. ...").
bool mayCloseMapWithWindow(const mapEntity& map);
