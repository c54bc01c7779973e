#pragma once
// The main frame ("Cindral"): menu bar, toolbar, the MDI area in which every map window lives and
// the tray along the right edge. Every menu item, accelerator and toolbar button reaches one
// dispatch function, `command`, with its command id; it finds the active map and routes the id.

#include <QtWidgets/QMainWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class editorSession;
class mapEntity;
class mapWindow;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QToolBar;
class QFrame;
class trayHost;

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
    // Closes every window of the map and deletes it.
    void closeMapDocument(mapEntity* document);

    // A new 2D view of the map with the given axes (0 X, 1 Y, 2 Z).
    mapWindow* newView(mapEntity* document, int horizontal, int vertical);

    // The map of the active MDI child, or none.
    mapEntity* activeMap() const;
    mapWindow* activeView() const;
    std::vector<mapWindow*> viewsOf(const mapEntity* document) const;
    QMdiArea* mdi() const { return mdiArea; }
    editorSession& getSession() const { return session; }

    // Tray refresh (the tray, the axis buttons, the modified marker) and the tray lists.
    void refreshTray();
    void refreshTrayLists();

    // The menu action of a command id (tests).
    QAction* actionFor(uint16_t id) const;
    QWidget* trayWidget(uint16_t id) const;
    int traySize() const;
    // Larger bars and fonts (the option `largeness`).
    bool largeness() const;

    // The file dialogs; tests replace them. None: cancelled.
    std::function<std::optional<std::string>()> chooseOpenName;
    std::function<std::optional<std::string>()> chooseSaveName;

    // The tips at start-up when the options ask for them.
    void showTipsIfWanted();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class trayHost;
    void buildMenus();
    void buildToolbar();
    void buildTray();
    void layoutTray();
    void registerHandlers();
    QAction* addCommand(QMenu* menu, uint16_t id, const char* caption, bool checkable = false);
    void updateMenuStates();
    void updateRecentFiles();
    void exitEditor();
    bool saveDocument(mapEntity* document, bool saveAs);
    void exportDocument(mapEntity* document);
    void setMapMode(int mode);
    void redrawAll();
    void redrawViewsOf(mapEntity* document);
    void arrange(int kind);
    void toggleAxisLimit(int axis, bool shift);

    editorSession& session;
    bool exitConfirmed = false;
    std::map<uint16_t, std::function<void(bool)>> handlers;
    std::map<uint16_t, QAction*> actions;
    QMdiArea* mdiArea = nullptr;
    QToolBar* toolbar = nullptr;
    trayHost* tray = nullptr;
    QPushButton* layersButton = nullptr;
    QComboBox* layerCombo = nullptr;
    QComboBox* toolCombo = nullptr;
    QLabel* sidesLabel = nullptr;
    QLineEdit* sidesEdit = nullptr;
    QFrame* textureList = nullptr;
    QLabel* modifiedMarker = nullptr;
    QListWidget* templateList = nullptr;
    QPushButton* backToMap = nullptr;
    QMenu* mapModeMenu = nullptr;
    QMenu* newWindowMenu = nullptr;
};
