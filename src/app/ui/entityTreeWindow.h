#pragma once
// The entity tree window ("Entity Tree", EntityTreeFunc): the map document at the root and every
// entity below it, filtered by the Filters menu. Labels are renamed in place, an entity is dragged
// onto another to move it there, Delete deletes, and the item menu selects, zooms to, opens as the
// leading group or shows the properties of its entity. Every change is one undo step through
// `edit`; the tree is filled by Update and then follows the map's notifications, keeping the items
// that were expanded.

#include "app/entityTreeModel.h"
#include "app/ui/mapChild.h"
#include "document/mapEntity.h"

#include <QtWidgets/QWidget>

#include <vector>

class mainFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class entityTreeWindow : public QWidget, public mapChild {
    Q_OBJECT
  public:
    entityTreeWindow(mainFrame& frame, mapEntity& map);
    ~entityTreeWindow() override;

    mapEntity* map() const override { return document; }

    // "&Update": the tree is built again.
    void rebuild();
    unsigned filters() const { return filterBits; }
    void toggleFilter(unsigned bit);
    // The item menu's and the Delete key's commands on the entity of `item` (51682 Show
    // viewpoint, 51683 Zoom and Center, 51685 Select, 51684 Add to selection, 51686 Set as
    // leading, 51721 Properties, 51716 Delete).
    void itemCommand(uint16_t id, QTreeWidgetItem* item);
    // A drag of `dragged` let go over `target`: moved there when the drop rules allow it.
    void dropOnto(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // The label of `item` edited to `text`.
    void rename(QTreeWidgetItem* item, const QString& text);
    void renameEntity(const entityRef& target, const QString& text);

    QTreeWidget* tree() const { return view; }
    QMenu* itemMenu() const { return menu1009; }
    QMenu* filterMenu() const { return menu1010; }
    // The entity an item shows (none for the last line of a tree that reached its limit, or when
    // the entity has gone).
    entity* entityOf(const QTreeWidgetItem* item) const;
    entityRef refOfIndex(int index) const;
    // The item of an entity, none when it is not shown.
    QTreeWidgetItem* itemOf(const entity* e) const;
    bool dragging() const { return dragged != nullptr; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void layoutControls();
    void followChange(const documentChange& change);
    void scheduleRebuild();
    void endDrag(QTreeWidgetItem* over);
    entityRef refOf(const QTreeWidgetItem* item) const;

    mainFrame& frame;
    mapEntity* document;
    documentSubscription events;
    QTreeWidget* view = nullptr;
    QPushButton* update = nullptr;
    QPushButton* filtersButton = nullptr;
    QMenu* menu1009 = nullptr;
    QMenu* menu1010 = nullptr;
    unsigned filterBits = treeFilter::initial;
    std::vector<entityRef> shown; // the entity of item index i
    bool filled = false;
    bool rebuildPending = false;
    // A drag: the item pressed, where, and once the pointer has moved far enough, the item dragged
    // with its picture following the pointer.
    QTreeWidgetItem* pressed = nullptr;
    QPoint pressedAt;
    QTreeWidgetItem* dragged = nullptr;
    QLabel* dragImage = nullptr;
};
