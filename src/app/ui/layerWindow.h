#pragma once
// The layer window ("Layers", LayerFunc): the layers of one map, one row each with its name in the
// layer's colour and the switches "Enabled", "Visible" and "Wire"; the current layer's row on
// white. A click makes a layer current, a double or right click also opens the layer menu, Insert
// makes a new layer, "Move selection" moves the selection into the current layer. Every layer
// window follows the map that was activated last, and every one rebuilds from the map's
// notifications.

#include "app/layerRows.h"
#include "app/ui/mapChild.h"
#include "document/mapEntity.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class layerWindow;

// The scrolling list of rows (LayerListFunc): it paints the names, holds the switches and turns
// clicks into the window's calls.
class layerList : public QWidget {
    Q_OBJECT
  public:
    explicit layerList(layerWindow& owner);
    // The width of the rows (the list less its scroll bar).
    int rowsWidth() const;
    QScrollBar* scrollBar() const { return bar; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void click(QMouseEvent* event, bool withMenu);
    layerWindow& owner;
    QScrollBar* bar = nullptr;
};

class layerWindow : public QWidget, public mapChild {
    Q_OBJECT
  public:
    // A window on `map` (none: empty until a map is activated).
    explicit layerWindow(mapEntity* map, QWidget* parent = nullptr);
    ~layerWindow() override;

    mapEntity* map() const override { return document; }
    // Shows the layers of another map (the frame's active map changed).
    void setMap(mapEntity* map);

    // The list rebuilt from the map.
    void rebuild();
    const std::vector<layerRow>& rows() const { return shown; }
    int scrollOffset() const { return offset; }
    void setScrollOffset(int rows);

    // A click on row `row` of the list: that layer becomes current; `withMenu` opens the layer
    // menu at `where` (global).
    void rowClicked(int row, bool withMenu, QPoint where);
    // The layer menu's commands on the current layer: 51682 Properties, 51683 Select, 51684 Add
    // to selection.
    void layerCommand(uint16_t id);
    // Insert: a new current layer coloured by the row count.
    void insertLayer();
    // "Move selection".
    void moveSelection();
    // A switch of row `row` ticked or unticked.
    void switchClicked(int row, layerSwitch which, bool ticked);

    QMenu* layerMenu() const { return menu1004; }
    layerList* list() const { return rowsList; }

    // Opens the entity properties dialog on the current layer (the frame supplies it).
    std::function<void(mapEntity& map, entity& layer)> openProperties;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    friend class layerList;
    void layoutControls();
    void placeSwitches();
    void follow(mapEntity* map);

    mapEntity* document = nullptr;
    documentSubscription events;
    std::vector<layerRow> shown;
    int offset = 0;
    QLabel* label = nullptr;
    QLabel* header = nullptr;
    layerList* rowsList = nullptr;
    QPushButton* moveButton = nullptr;
    QMenu* menu1004 = nullptr;
    // The switches of each row, made as rows appear and kept (a click's own handler may cause
    // the rebuild that would otherwise destroy the box being clicked).
    std::vector<std::array<QCheckBox*, 3>> switches;
};
