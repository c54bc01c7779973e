/*
 * Shows the entities of a map as a tree in which they can be renamed, dragged, filtered and acted
 * on through a context menu. rebuild() gets the rows from buildEntityTree and keeps a list,
 * `shown`, of entity references; an item carries its index in that list, and refOf and entityOf
 * lead from item to entity. Renames, drops and commands change the document rather than the items,
 * and the tree is then built anew. followChange queues such a rebuild when the document reports a
 * change. Drags are run by hand: eventFilter starts and follows them, and endDrag finishes them.
 */
#include "app/ui/entityTreeWindow.h"

#include "app/editorSession.h"
#include "app/entityForm.h"
#include "app/leadingViews.h"
#include "app/ui/entityPropertiesDialog.h"
#include "app/ui/keyEditorDialog.h"
#include "app/ui/mainFrame.h"
#include "document/bounds.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/entityMove.h"
#include "platform/userPrompts.h"
#include "views/pos.h"
#include "views/viewList.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>

#include <array>
#include <unordered_set>

namespace {

// Item data: the index into `shown`, or -1 for the line that counts what was left out.
constexpr int ENTITY_INDEX = Qt::UserRole;
// Item data: the bare entity name, which the label editor uses in place of the item's full text.
constexpr int ENTITY_NAME = Qt::UserRole + 1;

// The item pictures, one per kind of class, drawn so no artwork has to ship.
QIcon kindIcon(treeIcon kind) {
    // Each picture is drawn once, at its first use, and kept for the life of the program. The enum
    // value is the index, so a ninth treeIcon needs a larger array as well as a case below.
    static std::array<QIcon, 8> icons;
    QIcon& icon = icons[static_cast<std::size_t>(kind)];
    if (!icon.isNull())
        return icon;
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The kinds without a drawing of their own get a coloured badge with one white letter,
    // outlined in a darker shade of the fill.
    auto letter = [&g](const QString& text, QColor fill) {
        g.setPen(QPen(fill.darker(170), 1));
        g.setBrush(fill);
        g.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        QFont f("Liberation Sans");
        f.setPixelSize(10);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
    };
    switch (kind) {
    case treeIcon::brush:
        g.setPen(QPen(QColor(40, 40, 40), 1));
        g.setBrush(QColor(150, 150, 160));
        g.drawRect(QRectF(2.5, 5.5, 8, 8));
        g.drawLine(QPointF(2.5, 5.5), QPointF(5.5, 2.5));
        g.drawLine(QPointF(10.5, 5.5), QPointF(13.5, 2.5));
        g.drawLine(QPointF(5.5, 2.5), QPointF(13.5, 2.5));
        g.drawLine(QPointF(13.5, 2.5), QPointF(13.5, 10.5));
        g.drawLine(QPointF(10.5, 13.5), QPointF(13.5, 10.5));
        break;
    case treeIcon::entity:
        g.setPen(QPen(QColor(20, 50, 120), 1));
        g.setBrush(QColor(60, 120, 220));
        g.drawPolygon(
            QPolygonF({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5), QPointF(1.5, 8)}));
        break;
    case treeIcon::layer:
        g.setPen(QPen(QColor(120, 60, 10), 1));
        // Drawn from back to front, so the sheet at i = 0 lies on top. The back sheet starts at
        // (5.5, 7.5) and is the lightest, at 130 percent.
        for (int i = 2; i >= 0; --i) {
            g.setBrush(QColor(230, 150, 60).lighter(100 + 15 * i));
            g.drawRect(QRectF(1.5 + i * 2, 1.5 + i * 3, 10, 6));
        }
        break;
    case treeIcon::hidden:
        letter("H", QColor(120, 120, 120));
        break;
    case treeIcon::templateClass:
        letter("T", QColor(130, 60, 160));
        break;
    case treeIcon::templateInstance:
        letter("I", QColor(128, 128, 0));
        break;
    case treeIcon::unknown:
        letter("?", QColor(190, 50, 50));
        break;
    case treeIcon::map:
        letter("M", QColor(41, 96, 32));
        break;
    }
    icon = QIcon(p);
    return icon;
}

void removeKeyNamed(entity& e, std::string_view name) {
    // Runs backwards because a removal shifts the later keys down: with matches at 1 and 2, going
    // forwards would remove 1 and then step over the other. Every match goes, whatever its case.
    for (int i = e.numKeys(); i-- > 0;)
        if (equalsIgnoringCase(e.keyName(i), name))
            e.removeKeyAt(i);
}

// In-place renaming edits the entity's name, not the item's whole text.
class labelDelegate : public QStyledItemDelegate {
  public:
    // The window is also the delegate's QObject parent, so it deletes the delegate and the
    // reference stays good for as long as the delegate lives.
    labelDelegate(entityTreeWindow& owner) : QStyledItemDelegate(&owner), owner(owner) {}
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(ENTITY_NAME).toString());
    }
    // Nothing is written to the model; the new label appears when the tree is rebuilt after the
    // rename. An unchanged text is dropped here, so leaving the "Unnamed" of an unnamed entity as
    // it is does not make that its name.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || line->text() == index.data(ENTITY_NAME).toString())
            return;
        const QString text = line->text();
        // The reference is taken now, because a rebuild before the queued call could give this
        // index to another entity.
        const entityRef target = owner.refOfIndex(index.data(ENTITY_INDEX).toInt());
        // After the editor has gone: the rename rebuilds the tree the editor belongs to.
        QMetaObject::invokeMethod(
            &owner, [o = &owner, target, text] { o->renameEntity(target, text); },
            Qt::QueuedConnection);
    }

  private:
    entityTreeWindow& owner;
};

} // namespace

entityTreeWindow::entityTreeWindow(mainFrame& frame, mapEntity& map)
    : frame(frame), document(&map) {
    setObjectName("CDLEntityTree");
    setWindowTitle("Entity Tree");
    setAttribute(Qt::WA_DeleteOnClose);
    view = new QTreeWidget(this);
    view->setObjectName("tree");
    view->setHeaderHidden(true);
    view->setRootIsDecorated(true);
    view->setFrameShape(QFrame::StyledPanel);
    view->setFrameShadow(QFrame::Sunken);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view->setItemDelegate(new labelDelegate(*this));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setUniformRowHeights(true);
    // Mouse events arrive at the viewport and key events at the tree itself, so eventFilter has to
    // be installed on both.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    update = new QPushButton("&Update", this);
    update->setObjectName("100");
    filtersButton = new QPushButton("&Filters", this);
    filtersButton->setObjectName("502");

    menu1009 = new QMenu(this);
    menu1009->setObjectName("1009");
    const std::pair<uint16_t, const char*> itemCommands[] = {
        {51682, "Show &viewpoint"},   {51683, "&Zoom and Center"}, {51685, "&Select"},
        {51684, "&Add to selection"}, {51686, "Set as &leading"},  {51721, "&Properties"},
    };
    for (const auto& [id, caption] : itemCommands) {
        QAction* a = menu1009->addAction(caption);
        a->setData(id);
        // The init-capture copies the id, as the loop's variable is gone when the action is
        // triggered. The item is looked up at that moment, not when the menu is built.
        connect(a, &QAction::triggered, this,
                [this, id = id] { itemCommand(id, view->currentItem()); });
    }
    menu1010 = new QMenu(this);
    menu1010->setObjectName("1010");
    const std::pair<uint16_t, const char*> filterCommands[] = {
        {51714, "Show &hidden"},
        {51778, "Show &disabled"},
        {51779, "Only &p&oint entities"},
        {51780, "Only &named entities"},
    };
    // The position in the table decides the bit that buildEntityTree gets: hidden 1, disabled 2,
    // point entities 4, named entities 8. Moving a line changes what its entry filters.
    for (std::size_t i = 0; i < 4; ++i) {
        QAction* a = menu1010->addAction(filterCommands[i].second);
        a->setData(filterCommands[i].first);
        a->setCheckable(true);
        const unsigned bit = 1u << i;
        connect(a, &QAction::triggered, this, [this, bit] { toggleFilter(bit); });
    }
    // The check marks are set from filterBits each time the menu opens; the bits are the state,
    // and the actions merely show it.
    connect(menu1010, &QMenu::aboutToShow, this, [this] {
        const auto actions = menu1010->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked((filterBits & (1u << i)) != 0);
    });

    connect(update, &QPushButton::clicked, this, [this] { rebuild(); });
    connect(filtersButton, &QPushButton::clicked, this, [this] {
        menu1010->popup(filtersButton->mapToGlobal(QPoint(0, filtersButton->height())));
    });
    connect(view, &QTreeWidget::customContextMenuRequested, this, [this](QPoint at) {
        QTreeWidgetItem* item = view->itemAt(at);
        if (!item)
            return;
        // The menu's actions work on the current item, so the item under the pointer is made
        // current first.
        view->setCurrentItem(item);
        menu1009->popup(view->viewport()->mapToGlobal(at));
    });
    events = map.subscribe([this](const documentChange& c) { followChange(c); });
    resize(300, 400);
    // A resize before the window is shown does not deliver its event at once, so the controls are
    // placed directly.
    layoutControls();
}

entityTreeWindow::~entityTreeWindow() = default;

// The buttons share a strip 20 pixels high at the bottom, and the tree gets the rest, down to a
// height of 0. The second button takes the odd pixel: a width of 301 is split into 150 and 151.
void entityTreeWindow::layoutControls() {
    const int w = width();
    const int h = height();
    view->setGeometry(0, 0, w, std::max(h - 20, 0));
    update->setGeometry(0, h - 20, w / 2, 20);
    filtersButton->setGeometry(w / 2, h - 20, w - w / 2, 20);
}

void entityTreeWindow::resizeEvent(QResizeEvent*) {
    layoutControls();
}

entityRef entityTreeWindow::refOf(const QTreeWidgetItem* item) const {
    return item ? refOfIndex(item->data(0, ENTITY_INDEX).toInt()) : entityRef();
}

// An index outside the list, such as the -1 of the left-out line, gives an empty reference, so
// that line resolves to no entity and the commands skip it.
entityRef entityTreeWindow::refOfIndex(int index) const {
    return index >= 0 && index < static_cast<int>(shown.size())
               ? shown[static_cast<std::size_t>(index)]
               : entityRef();
}

entity* entityTreeWindow::entityOf(const QTreeWidgetItem* item) const {
    return refOf(item).resolve();
}

// Searches the tree item by item and resolves each reference, so the cost grows with the size of
// the tree. Null when no item stands for the entity.
QTreeWidgetItem* entityTreeWindow::itemOf(const entity* e) const {
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if (entityOf(*it) == e)
            return *it;
    return nullptr;
}

// Throws away all items and makes new ones, so no QTreeWidgetItem pointer may be used across this
// call. What has to survive is carried over by entity id: the expanded items and the current one.
void entityTreeWindow::rebuild() {
    // Cleared first, so that a rebuild already queued by scheduleRebuild() finds nothing left to
    // do.
    rebuildPending = false;
    if (!document)
        return;
    // The entities whose items are expanded stay expanded.
    std::unordered_set<entityId> expanded;
    // Has to run while `shown` still matches the old items, since refOf() looks the ids up there.
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(refOf(*it).id());
    const entityId current = refOf(view->currentItem()).id();
    const treeContents contents = buildEntityTree(*document, filterBits);

    view->setUpdatesEnabled(false);
    // Keeps the tree's signals quiet until the end of the method, while items are cleared and the
    // current item is set again.
    const QSignalBlocker quiet(view);
    view->clear();
    shown.clear();
    shown.reserve(contents.items.size());
    std::vector<QTreeWidgetItem*> items;
    items.reserve(contents.items.size());
    QTreeWidgetItem* currentItem = nullptr;
    for (const treeItem& t : contents.items) {
        // A negative parent makes a top-level item. Any other parent is an index into `items`, so
        // buildEntityTree has to list a parent before its children.
        auto* item = t.parent < 0 ? new QTreeWidgetItem(view)
                                  : new QTreeWidgetItem(items[static_cast<std::size_t>(t.parent)]);
        item->setText(0, latin1(t.text));
        item->setIcon(0, kindIcon(t.icon));
        // Taken before t.ref is appended below, so the size is the index that this reference is
        // about to get.
        item->setData(0, ENTITY_INDEX, static_cast<int>(shown.size()));
        const entity* e = t.ref.resolve();
        const std::string* name = e ? e->getKey("XMPentityname") : nullptr;
        item->setData(0, ENTITY_NAME, name ? latin1(*name) : QString("Unnamed"));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (t.ref.id() == current)
            currentItem = item;
        items.push_back(item);
        shown.push_back(t.ref);
    }
    // The first item is opened on the very first fill and after that keeps its state like the
    // others. `filled` is set at the end, so it still tells here whether this is the first fill.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (i == 0 ? !filled || expanded.count(shown[0].id()) : expanded.count(shown[i].id()) != 0)
            items[i]->setExpanded(true);
    if (contents.leftOut) {
        auto* last = new QTreeWidgetItem(view);
        last->setText(0, QString::fromStdString(leftOutText(contents.leftOut)));
        // An index of -1 and no editable or selectable flag: the line is there to be read.
        last->setData(0, ENTITY_INDEX, -1);
        last->setFlags(Qt::ItemIsEnabled);
    }
    if (currentItem)
        view->setCurrentItem(currentItem);
    view->setUpdatesEnabled(true);
    filled = true;
}

// Several changes before the event loop runs again lead to one rebuild, since the flag lets just
// the first of them queue a call.
void entityTreeWindow::scheduleRebuild() {
    if (rebuildPending)
        return;
    rebuildPending = true;
    // After the notification (and after any label editor has closed).
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (rebuildPending)
                rebuild();
        },
        Qt::QueuedConnection);
}

void entityTreeWindow::followChange(const documentChange& change) {
    if (change.closing()) {
        // With `document` null the rebuild, rename, drop and item commands do nothing, so a window
        // that outlives its map stays empty.
        events.reset();
        document = nullptr;
        shown.clear();
        view->clear();
        return;
    }
    // The tree is filled by its first Update; from then on it shows the map as it is.
    if (filled && (change.entitiesChanged() || change.layers))
        scheduleRebuild();
}

void entityTreeWindow::toggleFilter(unsigned bit) {
    // Flips the one bit: with 1 set, toggling 4 gives 5, and toggling 4 again gives 1.
    filterBits ^= bit;
    rebuild();
}

void entityTreeWindow::rename(QTreeWidgetItem* item, const QString& text) {
    renameEntity(refOf(item), text);
}

// Takes a reference rather than an item because the call from the label editor is queued, and the
// entity may have gone by then.
void entityTreeWindow::renameEntity(const entityRef& target, const QString& text) {
    entity* e = target.resolve();
    if (!e || !document)
        return;
    const std::string name = fromLatin1(text);
    const std::string* old = e->getKey("XMPentityname");
    // No undo step is made for a name that stays the same, nor for an empty text on an entity that
    // has no name.
    if (old ? *old == name : name.empty())
        return;
    edit change(*document, "Rename");
    // Comes before the key is touched, so that the edit records the old keys for undo.
    change.changeKeys(e);
    // An emptied label leaves the entity unnamed rather than named "".
    if (name.empty())
        removeKeyNamed(*e, "XMPentityname");
    else
        e->setKey("XMPentityname", name);
    change.commit();
}

void entityTreeWindow::dropOnto(QTreeWidgetItem* draggedItem, QTreeWidgetItem* target) {
    entity* moving = entityOf(draggedItem);
    entity* onto = entityOf(target);
    if (document && moving && onto)
        moveInto(*document, moving, onto);
    // Runs even when nothing could be moved, which also clears the highlight the drag left on the
    // items.
    rebuild();
}

// The one entry point for the context menu and the Delete key. No item, an item without an entity
// and a closed map all end here without effect.
void entityTreeWindow::itemCommand(uint16_t id, QTreeWidgetItem* item) {
    entity* e = entityOf(item);
    if (!e || !document)
        return;
    mapEntity& map = *document;
    viewList& views = frame.getSession().viewState().views();
    switch (id) {
    case 51682: { // Show viewpoint
        // Passes whether the map has a camera; the camera is dereferenced below unless a refusal
        // comes back, so viewpointFor has to refuse when there is none.
        const auto result = viewpointFor(e->hasOrigin(), e->origin, e->getKey("mangle"),
                                         e->getKey("angle"), e->getClass(), map.camera != nullptr);
        if (const auto* refusal = std::get_if<std::string>(&result))
            prompts().messageBox("Cannot continue", *refusal, promptButtons::ok, promptIcon::stop);
        else
            placeCameraAt(*map.camera, std::get<viewpoint>(result));
        break;
    }
    case 51683: { // Zoom and Center
        vec3 mins;
        vec3 maxs;
        // An entity for which no bounds are found leaves the views where they are; otherwise every
        // view of this map is zoomed.
        if (entityBounds(*e, mins, maxs))
            for (::pos* v : views.viewsOf(&map))
                v->zoomToBounds(mins, maxs);
        break;
    }
    case 51685: // Select
        map.selectOnly(e);
        map.selectionChanged();
        break;
    case 51684: // Add to selection
        // The test keeps an entity that is already selected from being listed twice.
        if (map.getSelection().indexOf(e) == notFound)
            map.getSelection().add(e);
        map.selectionChanged();
        break;
    case 51686: // Set as leading
        leadViews(views, map, e);
        frame.refreshTray();
        rebuild();
        break;
    case 51721: // Properties
        openEntityProperties(frame.dialogs(), map, *e, &frame);
        break;
    case 51716: { // Delete: the map itself is never deleted
        // The map is an entity too and can be the entity of an item, so it is told apart by its
        // address.
        if (e == &map)
            break;
        edit change(map, "Delete");
        change.remove(e);
        change.commit();
        // Rebuilds at once instead of waiting for the queued call, which then finds its flag
        // cleared. `e` must not be used after the removal.
        rebuild();
        break;
    }
    default:
        break;
    }
}

// Returning true keeps an event from the tree; false lets the tree handle it as usual. Presses go
// through, so clicking still selects and edits, while the moves of a running drag are held back.
bool entityTreeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            itemCommand(51716, view->currentItem());
            return true;
        }
        return false;
    }
    if (watched != view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Just a candidate for a drag, and null when the press missed every item. The drag
            // itself begins in MouseMove.
            pressed = view->itemAt(mouse->position().toPoint());
            pressedAt = mouse->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // The pointer has to travel the system's drag distance first: with a distance of 10, going
        // 6 across and 4 down is enough. A shaky click therefore stays a click.
        if (!dragged && pressed && (mouse->buttons() & Qt::LeftButton) &&
            (at - pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            // The root is never dragged, nor the line that counts what was left out.
            if (pressed == view->topLevelItem(0) || !entityOf(pressed)) {
                pressed = nullptr;
                return false;
            }
            dragged = pressed;
            // The grab keeps moves and the release coming here when the pointer leaves the
            // viewport; endDrag() has to give it back.
            view->viewport()->grabMouse();
            dragImage = new QLabel(dragged->text(0), view->viewport());
            dragImage->setObjectName("dragImage");
            dragImage->setAutoFillBackground(true);
            dragImage->setFrameShape(QFrame::Box);
            dragImage->adjustSize();
            dragImage->show();
        }
        if (!dragged)
            return false;
        // The picture follows with its hot spot at (8, 8); the item under it is the target.
        dragImage->move(at - QPoint(8, 8));
        QTreeWidgetItem* over = view->itemAt(at);
        // Every item is written, not just the new target, so the highlight also leaves the item
        // the pointer was over before.
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            (*it)->setBackground(0, *it == over ? view->palette().highlight() : QBrush());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        pressed = nullptr;
        if (!dragged)
            return false;
        // A release over no item passes null, which ends the drag without a move.
        endDrag(view->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
    }
    default:
        return false;
    }
}

void entityTreeWindow::changeEvent(QEvent* event) {
    // Another window activated during a drag ends it without moving anything.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && dragged)
        endDrag(nullptr);
    QWidget::changeEvent(event);
}

// Every way out of a drag goes through here, so that the mouse grab and the picture are released
// together.
void entityTreeWindow::endDrag(QTreeWidgetItem* over) {
    view->viewport()->releaseMouse();
    delete dragImage;
    dragImage = nullptr;
    // The members are cleared before the drop, because both branches rebuild the tree and delete
    // the items they point to. An activation change during the move then finds no drag to end a
    // second time.
    QTreeWidgetItem* draggedItem = dragged;
    dragged = nullptr;
    pressed = nullptr;
    if (over)
        dropOnto(draggedItem, over);
    else
        rebuild();
}
