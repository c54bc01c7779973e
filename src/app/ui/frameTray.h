#pragma once
// The main frame's central widget: the MDI area and, along the right edge, the tray of controls
// (the "Layers" button, the layer and tool selectors, the sides field, the texture list, the
// modified marker and the template list), laid out by the frame's layout table, with the border
// between them that the mouse drags to change the tray's width.

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

class mapEntity;
class options;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class texture;
class textureListView;

class frameTray : public QWidget {
    Q_OBJECT
  public:
    // The tray's width and the bar heights follow `opts` (rightTraySize, largeness); a border
    // drag writes the new width back there, so the options save keeps it.
    frameTray(options& opts, QWidget* parent);

    // The MDI area, placed beside the tray.
    void setClientArea(QWidget* area);
    void layoutTray();
    int traySize() const;

    // The tray lists of `map` (none: emptied): one line per top-level layer with its name, the
    // current layer selected; the template classes in depth-first order.
    void refreshLists(mapEntity* map);
    void showModified(bool modified);

    // A tray control by its command id (401 sides, 402 "Layers", 403 layers, 404 tools, 405
    // templates, 406 "Back to map"); none for any other id.
    QWidget* control(uint16_t id) const;

    // The texture list shows the recent textures of the map's first archive (none: empty); it
    // attaches again when the map or its archive list changed.
    void showTextures(mapEntity* map);
    textureListView& textures() const { return *textureList; }
    // While a compile conserves memory the tray shows no texture pictures (the list and the
    // current texture), so that nothing fills the archives' caches again.
    void withholdTextures(bool withhold);

    // The map whose current layer the layer selector changes (the frame's active map).
    std::function<mapEntity*()> activeMap;
    // A tool chosen in the tool selector (by the user only: showTool does not call it).
    std::function<void(int index)> onToolChosen;

    // The tool selector's entries: caption, picture and whether it can be chosen, in list order.
    void setTools(const std::vector<std::tuple<QString, QPixmap, bool>>& entries);
    // The current tool: the selector shows it and its picture is drawn beside it.
    void showTool(int index, const QPixmap& picture);
    // The texture drawn in the bottom-right corner (the active map's current texture), none for
    // no picture.
    std::function<texture*()> currentTexture;
    // A click on the picture's corner sends the texture browser's command.
    // The commands of the tray's buttons and the template list's menu (402, 406, 51798, 51799).
    std::function<void(uint16_t id)> onCommand;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void chooseLayer(int row);

    options& opts;
    bool dragging = false;
    QWidget* clientArea = nullptr;
    QPushButton* layersButton = nullptr;
    QComboBox* layerCombo = nullptr;
    QComboBox* toolCombo = nullptr;
    QLabel* sidesLabel = nullptr;
    QLineEdit* sidesEdit = nullptr;
    textureListView* textureList = nullptr;
    mapEntity* textureMap = nullptr;
    bool texturesWithheld = false;
    QLabel* modifiedMarker = nullptr;
    QListWidget* templateList = nullptr;
    QPushButton* backToMap = nullptr;
    QPixmap toolPicture;
    QMenu* templateMenu = nullptr;
};
