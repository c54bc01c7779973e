/*
 * An MDI child that shows one 2D view of a map, with a bar of buttons and labels around the
 * drawing surface. The window adds a view record to the session's view list, lets the surface draw
 * from it and removes it again when destroyed. The surface reports captions, status and
 * coordinates through callbacks, and the bar's buttons go through the window's own command method,
 * which the frame also uses for ids it has no handler for. Closing the last view of a map without
 * a camera closes the map too.
 */
#include "app/ui/mapWindow.h"

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/mainFrame.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"
#include "tools/toolSet.h"
#include "views/pos.h"
#include "views/ui/mapView.h"
#include "views/viewList.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

// The window's client: the drawing surface and the bar, placed by the view-bar table.
class viewFrameWidget : public QWidget {
  public:
    explicit viewFrameWidget(mapWindow& owner) : QWidget(&owner), owner(owner) {}

  protected:
    void resizeEvent(QResizeEvent*) override { owner.layoutBar(); }

  private:
    mapWindow& owner;
};

namespace {

QLabel* barLabel(QWidget* parent, const char* text, Qt::Alignment align, bool sunken) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    // The bar's labels are painted opaque on light grey.
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(200, 200, 200));
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    if (sunken)
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

QPushButton* barButton(QWidget* parent, const char* text, uint16_t id) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    // The object name only makes the button findable by its id; clicks are connected separately.
    // Without focus, a click leaves the keyboard with the drawing.
    b->setObjectName(QString::number(id));
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet("QPushButton { padding: 0px; margin: 0px; }");
    return b;
}

} // namespace

mapWindow::mapWindow(mainFrame& frame, mapEntity* document, int horizontal, int vertical)
    : frame(frame), views(frame.getSession().viewState()), document(document) {
    setObjectName("CDLClientClass");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(frame.windowIcon());
    auto view = std::make_unique<::pos>();
    view->map = document;
    view->setRoot(document);
    view->setAxes(horizontal, vertical);
    // The view list owns the record from here on. The window and the surface keep plain references
    // to it, so it must stay in the list until the destructor removes it.
    record = views.views().add(std::move(view));
    client = new viewFrameWidget(*this);
    setWidget(client);
    drawing = new mapView(views, *record, client);
    drawing->setObjectName("CDLMapClass");
    controlsButton = barButton(client, "*", cmd::controls);
    coordLabel = barLabel(client, "", Qt::AlignHCenter, false);
    statusLabel = barLabel(client, "Ready", Qt::AlignLeft, true);
    captionLabel = barLabel(client, "", Qt::AlignHCenter, true);
    captionLabel->setObjectName(QString::number(cmd::captionLabel));
    gridSmaller = barButton(client, "[", cmd::gridSmaller);
    gridLarger = barButton(client, "]", cmd::gridLarger);
    QFont small = font();
    // One point smaller but not below 7: 9 gives 8 and 7 stays 7. A font sized in pixels reports
    // -1 and gets 7 as well.
    small.setPointSize(std::max(7, small.pointSize() - 1));
    for (QWidget* w : std::initializer_list<QWidget*>{coordLabel, statusLabel, captionLabel,
                                                      controlsButton, gridSmaller, gridLarger})
        w->setFont(small);
    connect(controlsButton, &QPushButton::clicked, this, [this] { command(cmd::controls, false); });
    connect(gridSmaller, &QPushButton::clicked, this, [this] {
        // The clicked signal carries no modifiers, so Shift is read from the keyboard state at the
        // moment of the click.
        command(cmd::gridSmaller, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    });
    connect(gridLarger, &QPushButton::clicked, this, [this] {
        command(cmd::gridLarger, (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    });
    // A click on the grid caption toggles grid and snap together.
    captionLabel->installEventFilter(this);
    controlsAction = systemMenu()->addAction("Controls");
    systemMenu()->insertSeparator(controlsAction);
    controlsAction->setCheckable(true);
    controlsAction->setChecked(true);
    connect(controlsAction, &QAction::triggered, this, [this] { command(cmd::controls, false); });

    drawing->onCaption = [this](const std::string& text) {
        captionLabel->setText(QString::fromStdString(text));
    };
    drawing->onStatus = [this](const std::string& text) { setStatusText(text); };
    drawing->onCoords = [this](const std::string& text) {
        coordLabel->setText(QString::fromStdString(text));
    };
    drawing->controlsShown = [this] { return barShown; };
    drawing->frameSize = [this] { return std::pair<int, int>(client->width(), client->height()); };
    // Goes to the frame rather than to this window's command, so the command table gets the id
    // first. The member needs this->, since a bare frame would name the constructor's parameter,
    // which the lambda does not capture.
    drawing->onCommand = [this](uint16_t id) { this->frame.command(id, false); };
    resize(400, 300);
    layoutBar();
}

mapWindow::~mapWindow() {
    // The drawing surface refers to the view record: it goes first, then the record.
    std::unique_ptr<QWidget> surface(client);
    // Left to the base class, the client and the drawing inside it would be deleted only after
    // this body, when the record is already gone.
    surface.reset();
    views.views().remove(record);
}

void mapWindow::updateTitle() {
    setWindowTitle(QString::fromStdString(viewTitle(*record)));
}

void mapWindow::initialPlacement() {
    // The bar is laid out first so that the surface has its real size when it places the view.
    layoutBar();
    drawing->initialPlacement();
    record->updateCaption();
}

void mapWindow::redraw() {
    drawing->redraw();
}

void mapWindow::setStatusText(const std::string& text) {
    status = text;
    statusLabel->setText(QString::fromStdString(text));
    // The hook is optional, and calling an empty std::function would throw.
    if (frame.onStatusText)
        frame.onStatusText(*this, text);
}

std::string mapWindow::captionText() const {
    return captionLabel->text().toStdString();
}

bool mapWindow::command(uint16_t id, bool shift) {
    switch (id) {
    case cmd::controls:
        setControlsShown(!barShown);
        return true;
    case cmd::captionLabel:
        frame.command(cmd::gridAndSnapToggle, false);
        return true;
    case cmd::gridSmaller:
        drawing->gridSmaller(shift);
        return true;
    case cmd::gridLarger:
        drawing->gridLarger(shift);
        return true;
    default:
        break;
    }
    // The class menu's items: the current tool gives the selection that class.
    toolSet* tools = frame.getSession().tools();
    // The id's offset from CLASS_MENU_FIRST_ID is the index into the map's class list. With 5
    // classes, offsets 0 to 4 are taken and offset 5 falls through to false, as does any id
    // without a current tool or a map.
    if (id >= CLASS_MENU_FIRST_ID && tools && tools->current() && document &&
        id - CLASS_MENU_FIRST_ID < static_cast<int>(classListOf(*document).count())) {
        // The tool's pending action is cancelled before it is told of the class, so the order
        // matters.
        tools->current()->cancel(*record);
        tools->current()->classChosen(*record, id - CLASS_MENU_FIRST_ID);
        return true;
    }
    return false;
}

void mapWindow::setControlsShown(bool shown) {
    barShown = shown;
    for (QWidget* w : std::initializer_list<QWidget*>{controlsButton, coordLabel, statusLabel,
                                                      captionLabel, gridSmaller, gridLarger})
        w->setVisible(shown);
    // setChecked emits toggled but not triggered, to which the menu item is connected, so this
    // does not come back here and flip the bar again.
    controlsAction->setChecked(shown);
    drawing->setScrollBarsShown(shown);
    layoutBar();
    drawing->setFocus();
}

void mapWindow::layoutBar() {
    const bool large = frame.largeness();
    const viewFrameLayout l = layoutViewFrame(client->width(), client->height(), large, barShown);
    auto place = [](QWidget* w, const windowRect& r) {
        // A window smaller than its bar can yield negative sizes, which are cut to 0.
        w->setGeometry(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
    };
    place(drawing, l.drawing);
    // With the bar hidden its widgets keep their old geometry; setControlsShown lays them out
    // again when they return.
    if (!barShown)
        return;
    place(controlsButton, l.controlsButton);
    place(coordLabel, l.coordLabel);
    place(statusLabel, l.statusLabel);
    place(captionLabel, l.captionLabel);
    place(gridSmaller, l.gridSmaller);
    place(gridLarger, l.gridLarger);
}

void mapWindow::resizeEvent(QResizeEvent* event) {
    // The base class goes first, as it gives the client the new size that layoutBar measures.
    QMdiSubWindow::resizeEvent(event);
    layoutBar();
}

void mapWindow::closeWithoutAsking() {
    // Must be set before close, which runs closeEvent before it returns. The flag skips both the
    // question and the closing of the map, leaving the map to the caller.
    closingQuietly = true;
    close();
}

void mapWindow::closeEvent(QCloseEvent* event) {
    // The last window of a map closes the map, after asking when it is modified.
    // The map's camera counts among its windows.
    if (!closingQuietly && frame.viewsOf(document).size() <= 1 && !document->camera) {
        if (!mayCloseMapWithWindow(*document)) {
            // An ignored event keeps the window open, so WA_DeleteOnClose does not delete it.
            event->ignore();
            return;
        }
        closed = true;
        QMdiSubWindow::closeEvent(event);
        // Comes last because it deletes the map; document must not be used after this call.
        frame.closeMapDocument(document);
        return;
    }
    closed = true;
    QMdiSubWindow::closeEvent(event);
}

bool mapWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == captionLabel && event->type() == QEvent::MouseButtonPress) {
        command(cmd::captionLabel, false);
        // The press is consumed here and does not reach the label.
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}
