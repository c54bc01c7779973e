#pragma once
// The main frame ("Cindral"): menu bar, toolbar, the MDI area in which every map window lives and
// the tray along the right edge. Every menu item, accelerator and toolbar button reaches one
// dispatch function, `command`, with its command id; it finds the handler in the command table
// and otherwise hands the id to the active window. The menus live in frameMenus, the tray in
// frameTray, the handlers in the command table's files.

#include "app/memoryConservation.h"
#include "app/ui/commandTable.h"
#include "app/ui/dialogList.h"
#include "document/mapEntity.h"

#include <QtWidgets/QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class editorSession;
class entity;
class fileDialogs;
class frameToolHost;
class pos;
class frameMenus;
class frameTray;
class mapEntity;
class mapWindow;
class QAction;
class QMdiArea;
class texture;

class mainFrame : public QMainWindow {
    Q_OBJECT
  public:
    explicit mainFrame(editorSession& session);
    ~mainFrame() override;

    // WindowFunc's job: route one command id. `shift` tells the commands that act on every view
    // of a map with Shift held. Answers whether the id was handled here or by the active window.
    bool command(uint16_t id, bool shift = false);
    // Whether the id has a handler (a menu item or key that would do something).
    bool handles(uint16_t id) const;

    // Start-up step 17 and File/Open: opens a map with the loading window and gives it windows.
    mapEntity* openMap(const std::string& path);
    // The three 2D views of a new or opened map.
    void createMapWindows(mapEntity* document);
    void updateMapTitles(mapEntity* document);
    // Closes every window of the map (its modeless windows first) and deletes it.
    void closeMapDocument(mapEntity* document);
    // File/Save and File/Save As; true when the map was written.
    bool saveDocument(mapEntity* document, bool saveAs);

    // A new 2D view of the map with the given axes (0 X, 1 Y, 2 Z).
    mapWindow* newView(mapEntity* document, int horizontal, int vertical);

    // The map of the active MDI child (any window that belongs to a map), or none.
    mapEntity* activeMap() const;
    // The texture new faces get: the current texture of the first archive of the active 2D
    // view's map, or else of the active texture browser's; none without either.
    texture* currentTexture() const;
    mapWindow* activeView() const;
    // The 2D view a command on the map acts in: the active view when it shows the map, else the
    // map's first view; none without one.
    ::pos* viewFor(const mapEntity* document) const;
    std::vector<mapWindow*> viewsOf(const mapEntity* document) const;
    QMdiArea* mdi() const { return mdiArea; }
    editorSession& getSession() const { return session; }
    frameMenus& menus() const { return *menuSet; }
    // The modeless windows and the maps they belong to.
    dialogList& dialogs() { return modeless; }
    // The open and save dialogs every command asks for a file name; tests replace them.
    fileDialogs& files() const { return *fileChooser; }
    void useFileDialogs(fileDialogs& dialogs) { fileChooser = &dialogs; }

    // Tray refresh (the tray, the axis buttons, the modified marker) and the tray lists.
    void refreshTray();
    // The touch-up or face-edit menu in the menu bar while the active map's camera is in that
    // mode, and the positioner's button greyed while the active map has no camera.
    void updateModeMenus();
    void refreshTrayLists();
    // Every view of every map draws again (an option of the drawing changed).
    void redrawAll();
    void redrawViewsOf(mapEntity* document);

    // The menu action of a command id (tests).
    QAction* actionFor(uint16_t id) const;
    QWidget* trayWidget(uint16_t id) const;
    int traySize() const;
    // Larger bars and fonts (the option `largeness`).
    bool largeness() const;

    // A view's status line shows a new text (the GUI test report follows it).
    std::function<void(const mapWindow& view, const std::string& text)> onStatusText;
    // Tells of every tool made current, with its caption (the test report follows it).
    std::function<void(const std::string& caption)> onToolShown;

    // The tips at start-up when the options ask for them.
    void showTipsIfWanted();

    // The current tool changed: the tray's selector and picture show tool `index`.
    void showTool(int index);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Hides the texture browsers and the tray's pictures, or shows them again.
    void conserveTextures(bool conserve);
    // Follows a map's notifications (tray, titles) while it is open.
    void followDocument(mapEntity* document);
    std::map<mapEntity*, documentSubscription> documentEvents;
    void updateMenuStates();

    editorSession& session;
    bool exitConfirmed = false;
    commandTable handlers;
    dialogList modeless;
    std::unique_ptr<fileDialogs> ownFileDialogs;
    fileDialogs* fileChooser = nullptr;
    std::unique_ptr<frameMenus> menuSet;
    std::unique_ptr<frameToolHost> toolSide;
    frameTray* tray = nullptr;
    QMdiArea* mdiArea = nullptr;
    // The texture browsers and the tray's pictures give their memory back while a compile
    // conserves it.
    memoryConservation::membership textureConservation;
};
