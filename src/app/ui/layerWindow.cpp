/*
 * Shows the layers of one map as painted rows with real check boxes laid over them. The window
 * holds the row data, the scroll offset and the boxes; the list inside it only paints, measures
 * and passes clicks on. A click or command changes the map, the map notifies its subscribers, and
 * rebuild then reads the rows afresh, so the screen follows the map and not the click. Painting,
 * hit testing and box placement share the offset and the border and have to agree on both.
 */
#include "app/ui/layerWindow.h"

#include "app/ui/keyEditorDialog.h"
#include "document/layers.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

namespace {

// Width in pixels of the frame around the rows. The painter moves its origin by it, click
// subtracts it and placeSwitches adds it; a change in one place alone would put names, clicks and
// boxes out of line.
constexpr int BORDER = 1;

// Switch ids: "Enabled" 2000 + r, "Visible" 1000 + r, "Wire" 3000 + r.
constexpr int SWITCH_BASE[3] = {2000, 1000, 3000};
// Same order as SWITCH_BASE and as the boxes of a row: index 0 is enabled, 1 visible, 2 wire. The
// tests on k in rebuild and the xs table in placeSwitches rely on it.
constexpr layerSwitch SWITCH_KIND[3] = {layerSwitch::enabled, layerSwitch::visible,
                                        layerSwitch::wire};

} // namespace

// ---- layerList -------------------------------------------------------------------------------

layerList::layerList(layerWindow& owner) : QWidget(&owner), owner(owner) {
    setObjectName("CDLLayerListClass");
    setFocusPolicy(Qt::StrongFocus);
    bar = new QScrollBar(Qt::Vertical, this);
    bar->setObjectName("scroll");
    connect(bar, &QScrollBar::valueChanged, this,
            [this](int value) { this->owner.setScrollOffset(value); });
}

// Never negative, even when the list is narrower than its scroll bar and both borders.
int layerList::rowsWidth() const {
    return std::max(width() - bar->width() - 2 * BORDER, 0);
}

void layerList::resizeEvent(QResizeEvent*) {
    const int w = bar->sizeHint().width();
    bar->setGeometry(width() - w - BORDER, BORDER, w, std::max(height() - 2 * BORDER, 0));
    // The number of rows that fit depends on the height, so the scroll range and the offset have
    // to be worked out again.
    owner.rebuild();
}

void layerList::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), QColor(192, 192, 192));
    g.setPen(QColor(96, 96, 96));
    g.drawRect(rect().adjusted(0, 0, -1, -1));
    g.translate(BORDER, BORDER);
    g.setClipRect(0, 0, rowsWidth(), height() - 2 * BORDER);
    const layerColumns columns = layerSwitchColumns(rowsWidth());
    const std::vector<layerRow>& rows = owner.rows();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const layerRow& row = rows[static_cast<std::size_t>(r)];
        const int y = layerRowTop(r, owner.scrollOffset());
        const QRect area(0, y, columns.nameWidth, LAYER_ROW_HEIGHT);
        if (row.current)
            g.fillRect(area, Qt::white);
        g.setPen(QColor(row.colour[0], row.colour[1], row.colour[2]));
        g.drawText(area.adjusted(3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, latin1(row.name));
    }
}

// Turns a mouse position into a row, measured from inside the border as the rows are painted. A
// negative row means that no row was hit, and the click is dropped.
void layerList::click(QMouseEvent* event, bool withMenu) {
    const QPoint at = event->position().toPoint() - QPoint(BORDER, BORDER);
    const int row = layerRowAt(at.y(), owner.scrollOffset(), static_cast<int>(owner.rows().size()));
    if (row >= 0)
        owner.rowClicked(row, withMenu, event->globalPosition().toPoint());
}

void layerList::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() == Qt::LeftButton)
        click(event, false);
    else if (event->button() == Qt::RightButton)
        click(event, true);
}

// Qt sends the second press of a double click as this event instead of a press. The first press
// has already made the layer current; this one adds the menu.
void layerList::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        click(event, true);
}

void layerList::wheelEvent(QWheelEvent* event) {
    // The bar does the scrolling, and its valueChanged signal brings the new offset back to the
    // window.
    bar->event(event);
}

// ---- layerWindow -----------------------------------------------------------------------------

layerWindow::layerWindow(mapEntity* map, QWidget* parent) : QWidget(parent) {
    setObjectName("CDLLayerClass");
    setWindowTitle("Layers");
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    label = new QLabel("Layers", this);
    header = new QLabel("Enabled Visible Wire", this);
    rowsList = new layerList(*this);
    rowsList->setObjectName("100");
    moveButton = new QPushButton("Move selection", this);
    moveButton->setObjectName("102");
    moveButton->setFocusPolicy(Qt::NoFocus);
    connect(moveButton, &QPushButton::clicked, this, [this] { moveSelection(); });
    menu1004 = new QMenu(this);
    menu1004->setObjectName("1004");
    const std::pair<uint16_t, const char*> items[] = {
        {51682, "&Properties"}, {51683, "&Select"}, {51684, "&Add to selection"}};
    for (const auto& [id, caption] : items) {
        QAction* a = menu1004->addAction(caption);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id = id] { layerCommand(id); });
    }
    resize(400, 200);
    // This only subscribes; the rows are filled by the rebuild that the list's resize event calls.
    follow(map);
    layoutControls();
}

layerWindow::~layerWindow() = default;

// Moves the subscription to another map, or to none for null. The old one is dropped first so that
// the former map can no longer trigger a rebuild here. When the followed map closes, the pointer
// and the rows are cleared, and the commands then do nothing because they test the pointer.
void layerWindow::follow(mapEntity* map) {
    events.reset();
    document = map;
    if (map)
        events = map->subscribe([this](const documentChange& c) {
            if (c.closing()) {
                events.reset();
                document = nullptr;
                shown.clear();
                rowsList->update();
                return;
            }
            if (c.entitiesChanged() || c.layers || c.currentLayer)
                rebuild();
        });
}

void layerWindow::setMap(mapEntity* map) {
    // Returning early for the same map keeps the scroll position; another map starts at its first
    // row.
    if (map == document)
        return;
    follow(map);
    offset = 0;
    rebuild();
}

void layerWindow::layoutControls() {
    const layerWindowLayout l = layoutLayerWindow(width(), height());
    auto place = [](QWidget* w, const windowRect& r) {
        w->setGeometry(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
    };
    place(label, l.label);
    place(header, l.header);
    place(rowsList, l.list);
    place(moveButton, l.moveButton);
}

void layerWindow::resizeEvent(QResizeEvent*) {
    layoutControls();
}

// Reads the rows from the map, corrects the scroll offset, makes boxes that are lacking, then sets
// and places them. Without a map the row list is empty and every box is hidden.
void layerWindow::rebuild() {
    shown = document ? layerRows(*document) : std::vector<layerRow>();
    const int count = static_cast<int>(shown.size());
    const layerListScroll s = layerScroll(count, rowsList->height() - 2 * BORDER, offset);
    // The offset may have been changed to fit, for instance after layers were removed, so the
    // result is stored back.
    offset = s.offset;
    QScrollBar* bar = rowsList->scrollBar();
    {
        // Without the blocker, setRange and setValue could emit valueChanged and re-enter
        // setScrollOffset halfway through this update.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, s.maximum);
        bar->setPageStep(std::max(s.page, 1));
        bar->setValue(offset);
    }
    // Boxes are added and never removed. With 3 rows of boxes and 5 layers, this makes those for
    // rows 3 and 4; row 3 gets the ids 2003, 1003 and 3003.
    while (switches.size() < shown.size()) {
        const int r = static_cast<int>(switches.size());
        std::array<QCheckBox*, 3> boxes{};
        for (std::size_t k = 0; k < 3; ++k) {
            auto* box = new QCheckBox(rowsList);
            box->setObjectName(QString::number(SWITCH_BASE[k] + r));
            box->setFocusPolicy(Qt::NoFocus);
            // The handler captures the row number and not the layer, since the same box serves
            // whichever layer is in that row after a later rebuild.
            connect(box, &QCheckBox::clicked, this, [this, r, kind = SWITCH_KIND[k]](bool ticked) {
                switchClicked(r, kind, ticked);
            });
            boxes[k] = box;
        }
        switches.push_back(boxes);
    }
    for (std::size_t r = 0; r < switches.size(); ++r) {
        const bool used = r < shown.size();
        for (std::size_t k = 0; k < 3; ++k) {
            QCheckBox* box = switches[r][k];
            box->setVisible(used);
            if (!used)
                continue;
            const QSignalBlocker quiet(box);
            box->setChecked(k == 0 ? shown[r].enabled : k == 1 ? shown[r].visible : shown[r].wire);
        }
    }
    // Has to follow the loop above, which shows every used box; this call hides those scrolled out
    // of the list.
    placeSwitches();
    rowsList->update();
}

void layerWindow::placeSwitches() {
    const layerColumns columns = layerSwitchColumns(rowsList->rowsWidth());
    const int xs[3] = {columns.enabledX, columns.visibleX, columns.wireX};
    for (std::size_t r = 0; r < shown.size() && r < switches.size(); ++r) {
        const int y = BORDER + layerRowTop(static_cast<int>(r), offset);
        for (std::size_t k = 0; k < 3; ++k) {
            switches[r][k]->setGeometry(BORDER + xs[k], y, 20, LAYER_ROW_HEIGHT);
            // Scrolled out of the list: not shown over the border.
            switches[r][k]->setVisible(y >= 0 && y + LAYER_ROW_HEIGHT <= rowsList->height());
        }
    }
}

void layerWindow::setScrollOffset(int rows) {
    offset = clampLayerOffset(rows, static_cast<int>(shown.size()));
    placeSwitches();
    rowsList->update();
}

void layerWindow::rowClicked(int row, bool withMenu, QPoint where) {
    if (!document || row < 0 || row >= static_cast<int>(shown.size()))
        return;
    // The row may have outlived its layer, so the handle is resolved at each use and a null result
    // ends the click.
    entity* layer = shown[static_cast<std::size_t>(row)].layer.resolve();
    if (!layer)
        return;
    // Comes before the menu, because layerCommand acts on the map's current layer and is not told
    // which row was clicked.
    document->chooseCurrentLayer(layer);
    if (withMenu)
        menu1004->popup(where);
}

// Does nothing without a map or a current layer. Properties also does nothing until openProperties
// has been set.
void layerWindow::layerCommand(uint16_t id) {
    if (!document || !document->getCurrentLayer())
        return;
    entity& layer = *document->getCurrentLayer();
    switch (id) {
    case 51682:
        if (openProperties)
            openProperties(*document, layer);
        break;
    case 51683:
        selectLayerContent(*document, layer, false);
        break;
    case 51684:
        selectLayerContent(*document, layer, true);
        break;
    default:
        break;
    }
}

void layerWindow::insertLayer() {
    if (document)
        insertWindowLayer(*document, static_cast<int>(shown.size()));
}

void layerWindow::moveSelection() {
    if (document)
        moveSelectionToCurrentLayer(*document);
}

void layerWindow::switchClicked(int row, layerSwitch which, bool ticked) {
    if (!document || row < 0 || row >= static_cast<int>(shown.size()))
        return;
    if (entity* layer = shown[static_cast<std::size_t>(row)].layer.resolve())
        setLayerSwitch(*document, *layer, which, ticked);
}

// The list does not handle keys, so Insert pressed there travels up to this window. The boxes and
// the button take no focus and cannot hold it back.
void layerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert) {
        insertLayer();
        return;
    }
    QWidget::keyPressEvent(event);
}
