#pragma once
// The main frame's menu bar, its toolbar and the popups they open. Every item carries its command
// id and reaches the frame's one dispatch function; the check marks, the greyed items and the
// recent-file texts are renewed whenever a menu opens. The commands behind the ids live in the
// frame's command table, not here.

#include <QtGui/QIcon>

#include <cstdint>
#include <functional>
#include <map>

class mapEntity;
class options;
class pos3D;
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

class frameMenus {
  public:
    // A chosen item: its id, and whether Shift was held.
    using dispatcher = std::function<void(uint16_t id, bool shift)>;
    // Builds the menu bar and the toolbar of `frame`; `dispatch` receives every chosen item and
    // `aboutToShow` runs before a menu of the bar opens (the frame renews the states there).
    frameMenus(QMainWindow& frame, dispatcher dispatch, std::function<void()> aboutToShow);

    // Adds the item of command `id` to `menu`.
    QAction* addCommand(QMenu* menu, uint16_t id, const char* caption, bool checkable = false);
    // The item of a command id (the last one added for it); none when there is none.
    QAction* action(uint16_t id) const;

    QToolBar* toolbar() const { return tools; }
    // Toolbar popups: the 2D map modes (1005) and the new windows (1007).
    QMenu* mapModePopup() const { return mapModeMenu; }
    QMenu* newWindowPopup() const { return newWindowMenu; }
    // The primitive popup of the toolbar and the 2D view's context menu (1011).
    QMenu* primitivePopup() const { return primitives; }
    QMenu* brushPopup() const { return brushMenu; }

    // Check marks and greyed items for the active map (none) and the active 2D view's map mode
    // (-1 without an active 2D view); the recent files from the options.
    void updateStates(mapEntity* map, int mapMode, const options& o);
    // The Lighting menu for the active map's camera (none: every item greyed): the head lamp and
    // the lighting preview of the retained camera carry its light bits as check marks, and are
    // greyed without it (`direct3D` false, or a camera that ignores light bits).
    void updateLightingStates(const pos3D* camera, bool direct3D);
    void updateRecentFiles(const options& o);
    // Menu items whose command has no handler yet (its issue has not landed) are hidden, so the
    // menus keep their order and show only what works; a submenu left empty goes too.
    void hideUnhandled(const std::function<bool(uint16_t)>& handles);
    // The toolbar button of a command, for the popups it opens under itself; none without one.
    QWidget* toolbarButton(uint16_t id) const;
    // The menu of the camera's edit mode ("Touch &up" 1006 for touch-up, "&Face-Edit" 1008 for
    // face edit) is the menu bar's fifth while the mode is on; the positioner's button is greyed
    // without a camera.
    void showModeMenu(uint8_t editMode, bool cameraPresent);
    QMenu* touchUpPopup() const { return touchUpMenu; }
    QMenu* faceEditPopup() const { return faceEditMenu; }

  private:
    void buildMenuBar();
    void buildToolbar();
    void buildBrushMenu();
    void buildModeMenus();

    QMainWindow& frame;
    dispatcher dispatch;
    std::function<void()> aboutToShow;
    std::map<uint16_t, QAction*> actions;
    QToolBar* tools = nullptr;
    QMenu* mapModeMenu = nullptr;
    QMenu* newWindowMenu = nullptr;
    QMenu* primitives = nullptr;
    QMenu* brushMenu = nullptr;
    QMenu* touchUpMenu = nullptr;
    QMenu* faceEditMenu = nullptr;
    QAction* positionerButton = nullptr;
};

// The editor's icon: a brush in three views, drawn rather than shipped as artwork.
QIcon editorIcon();
