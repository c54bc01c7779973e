#pragma once
// TextureBrowserFunc: the "Texture Browser" window of one map ("CDLTextureBrowser"). It shows
// the map's first archive as thumbnails in five lists (tabs "All", "Recent", "Used",
// "Favourites", "Cached"), with the cell size and sort order boxes, "To back", the count, the
// buttons that edit the archive ("Insert", "Export", "Remove", "Alter", "Name..."), "Multiwads",
// "Animate" and one button per archive of the map, which makes that archive the main one.
// Every open browser is in browserList(). A browser follows its map: a new archive list
// attaches it again, the map closing closes it.

#include "app/ui/mapChild.h"
#include "document/mapEntity.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <vector>

class browserHost;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTimer;
class textureListView;
class texture;
class wadFile;

namespace browserCommand {
inline constexpr uint16_t toBack = 102;
inline constexpr uint16_t multiwads = 103;
inline constexpr uint16_t insert = 104;
inline constexpr uint16_t exportPcx = 105;
inline constexpr uint16_t remove = 106;
inline constexpr uint16_t alter = 107;
inline constexpr uint16_t name = 108;
inline constexpr uint16_t archiveButton0 = 500;
inline constexpr uint16_t animate = 501;
// The list's popup menus (1001, and 1002 on the Favourites tab).
inline constexpr uint16_t makeFavourite = 51692;
inline constexpr uint16_t removeFavourite = 51695;
inline constexpr uint16_t showFull = 53682;
inline constexpr uint16_t showRecent = 53683;
inline constexpr uint16_t showUsed = 53684;
inline constexpr uint16_t showFavourites = 52687;
inline constexpr uint16_t showCached = 51746;
} // namespace browserCommand

class textureBrowser : public QWidget, public mapChild {
    Q_OBJECT
  public:
    explicit textureBrowser(browserHost& host, QWidget* parent = nullptr);
    ~textureBrowser() override;

    // Attaches the browser to a map: its archives, the All list from the top, the current
    // texture made visible, the caption and the archive buttons renewed.
    void attach(mapEntity* document);
    mapEntity* map() const override { return document; }
    // Room for every control along the bottom and a few rows of thumbnails.
    QSize sizeHint() const override { return {720, 520}; }

    // The browser's commands: its buttons and its popup menus' items (never the frame's).
    void command(uint16_t id);
    // The tab of list kind 100 + index.
    void selectTab(int index);
    int currentTab() const;

    textureListView& list() const { return *listView; }
    wadFile* mainArchive() const;
    // The popup menu a right click opens now (1002 on the Favourites tab, else 1001).
    QMenu* popupMenu() const;
    bool animating() const;
    // The browser's window inside the MDI area (itself when it is not in one).
    QWidget* window() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The map's archives again: the All list from the top, the archive buttons renewed.
    void showArchives();
    void layoutChildren();
    void rebuildArchiveButtons();
    void updateCaption();
    void showKind(int tab);
    void setAnimation(bool on);
    void sendToBack();
    texture* currentTexture() const;
    void insertTexture();
    void exportTexture();
    void removeTexture();
    void alterTexture();
    void renameTexture();

    browserHost& host;
    mapEntity* document = nullptr;
    documentSubscription documentEvents;

    QTabBar* tabs = nullptr;
    QFrame* pane = nullptr;
    textureListView* listView = nullptr;
    QLabel* caption = nullptr;
    QComboBox* sizeBox = nullptr;
    QComboBox* sortBox = nullptr;
    QPushButton* toBack = nullptr;
    QLabel* count = nullptr;
    QPushButton* insertButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* alterButton = nullptr;
    QPushButton* nameButton = nullptr;
    QPushButton* multiwadsButton = nullptr;
    QCheckBox* animateBox = nullptr;
    std::vector<QWidget*> archiveButtons;
    QTimer* animation = nullptr;
    QMenu* browserMenu = nullptr;
    QMenu* favouritesMenu = nullptr;
    QWidget* watchedWindow = nullptr;
};

// Every open texture browser, in opening order.
const std::vector<textureBrowser*>& browserList();
// The browsers of one map.
std::vector<textureBrowser*> browsersOf(const mapEntity* document);
