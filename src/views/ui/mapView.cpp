/*
 * Shows one 2D map view in a Qt scroll area and turns mouse, keyboard and scroll bar input into
 * calls on the view record and the current tool. Painting works in layers: cache holds the map,
 * selectionCache is a copy of it with the selection drawn over, and overlays go straight onto the
 * viewport at each paint. Invalidating only clears validity flags and asks for an update;
 * paintEvent then rebuilds what is stale, the map before the selection. Scrolling starts in the
 * record, which calls back through posWindow to shift the picture and place the bars.
 */
#include "views/ui/mapView.h"

#include "document/entity.h"
#include "document/mapEntity.h"
#include "edit/selectionTransform.h"
#include "platform/qt/qtCanvas.h"
#include "platform/qt/qtKeyMap.h"
#include "views/mapDrawing.h"
#include "views/viewContext.h"
#include "views/viewList.h"
#include "views/viewTool.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <cstdio>

namespace {
// Commands the view sends to the main frame.
constexpr uint16_t SELECT_NONE = 51692;
} // namespace

// Both the context and the view are held by reference, so they must outlive the widget; the
// destructor still uses them.
mapView::mapView(viewContext& context, ::pos& view, QWidget* parent)
    : QAbstractScrollArea(parent), shared(context), record(view) {
    record.window = this;
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held too, for the coordinate display and for the focus that
    // follows the pointer.
    viewport()->setMouseTracking(true);
    // paintEvent covers the whole viewport with an image, so Qt need not clear it first, which
    // would flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A bar position is the view's origin shifted by VIEW_LIMIT: origin 0 stands at 10000, the
    // middle of 0 to 20000.
    horizontalScrollBar()->setRange(0, 2 * VIEW_LIMIT);
    verticalScrollBar()->setRange(0, 2 * VIEW_LIMIT);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { barAction(0, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { barAction(1, action); });
    // The map image is drawn again whenever the map changes, whoever changed it: an edit in
    // another view, an undo from the menu, a dialog. A change of the selection alone draws only
    // the selection again, over the map image.
    if (record.map)
        mapEvents = record.map->subscribe([this](const documentChange& c) { documentChanged(c); });
}

mapView::~mapView() {
    // A drag in this view ends with it: nothing of it is applied.
    if (toolReady() && tool()->dragsIn(record))
        tool()->cancel(record);
    // Another widget may have taken over the record since; only the link to this one is cut.
    if (record.window == this)
        record.window = nullptr;
}

// ---- posWindow ---------------------------------------------------------------------------------

std::pair<int, int> mapView::clientSize() const {
    // The viewport is the scroll area without its bars, so these pixels match the ones the mouse
    // handlers pass on.
    return {viewport()->width(), viewport()->height()};
}

std::pair<int, int> mapView::frameClientSize() const {
    if (frameSize)
        return frameSize();
    return {width(), height()};
}

// The selection image contains a copy of the map image, so it goes stale with it. Nothing is drawn
// here: several calls before the next paint cost one redraw.
void mapView::invalidate(bool) {
    cacheValid = false;
    selectionValid = false;
    viewport()->update();
}

// Both images stay valid, so a moving rubber band costs one image copy and the overlay drawing,
// however large the map is.
void mapView::invalidateOverlay() {
    viewport()->update();
}

void mapView::invalidateSelection() {
    selectionValid = false;
    viewport()->update();
}

void mapView::documentChanged(const documentChange& change) {
    if (change.closing())
        return;
    // A change that touches both the map and the selection takes this branch alone, since a full
    // redraw renews the selection as well.
    if (change.entitiesChanged() || change.layers || change.currentLayer || change.textures)
        redraw();
    else if (change.selection)
        invalidateSelection();
}

// The strips are drawn from the record's present state, so its origin must already be the new one
// when this is called.
void mapView::scrollContent(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    const QSize size = viewport()->size();
    // With no valid picture of the right size, or a move of a whole window or more, there is
    // nothing to reuse and the map is drawn in full.
    if (!cacheValid || cache.size() != size || std::abs(dx) >= size.width() ||
        std::abs(dy) >= size.height()) {
        invalidate(false);
        return;
    }
    // Move the picture and draw only the strips the move uncovered.
    QImage moved(cache.size(), cache.format());
    {
        QPainter p(&moved);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dx, dy, cache);
    }
    cache = std::move(moved);
    // With a window 200 pixels wide, dx = 10 uncovers columns 0 to 9 and dx = -10 uncovers columns
    // 190 to 199. A diagonal move draws both a column and a row strip, which overlap in one
    // corner.
    if (dx > 0)
        renderStrip(QRect(0, 0, dx, size.height()));
    else if (dx < 0)
        renderStrip(QRect(size.width() + dx, 0, -dx, size.height()));
    if (dy > 0)
        renderStrip(QRect(0, 0, size.width(), dy));
    else if (dy < 0)
        renderStrip(QRect(0, size.height() + dy, size.width(), -dy));
    selectionValid = false;
    viewport()->update();
}

void mapView::setScrollBar(int axis, int minimum, int maximum, int page, int position) {
    QScrollBar* bar = axis == 0 ? horizontalScrollBar() : verticalScrollBar();
    // While this is set, barAction ignores the bars, so placing them from the record cannot scroll
    // the record again.
    settingBars = true;
    bar->setPageStep(std::max(1, page));
    // A bar that cannot scroll is disabled, not hidden.
    bar->setRange(minimum, std::max(minimum, maximum - page));
    bar->setEnabled(maximum - minimum > page);
    // The value comes after the range, because Qt clamps it to the range in force. Qt's maximum is
    // the last position of the thumb, hence the page taken off above: 0 to 20000 with a page of
    // 800 gives 0 to 19200.
    bar->setValue(position);
    settingBars = false;
}

bool mapView::barShown() const {
    return controlsShown ? controlsShown() : true;
}

// The caption, status and coordinate texts go to optional callbacks and are dropped when none is
// set.
void mapView::showCaption(const std::string& text) {
    if (onCaption)
        onCaption(text);
}

void mapView::showStatus(const std::string& text) {
    if (onStatus)
        onStatus(text);
}

void mapView::showCoords(const std::string& text) {
    if (onCoords)
        onCoords(text);
}

void mapView::beep() {
    QApplication::beep();
}

void mapView::warpPointer(int x, int y) {
    QCursor::setPos(viewport()->mapToGlobal(QPoint(x, y)));
}

// ---- commands ----------------------------------------------------------------------------------

void mapView::zoomIn() {
    record.zoomIn();
}
void mapView::zoomOut() {
    record.zoomOut();
}
void mapView::gridSmaller(bool shift) {
    record.gridSmaller(shift);
}
void mapView::gridLarger(bool shift) {
    record.gridLarger(shift);
}
void mapView::zoomToMap() {
    record.zoomToMap();
}
void mapView::zoomToSelection() {
    record.zoomToSelection();
}
void mapView::centreOn(const vec3& point) {
    record.centreOn(point);
}

void mapView::setMapMode(uint8_t mode) {
    record.mapMode = mode;
    invalidate(true);
}

void mapView::initialPlacement() {
    record.initialPlacement();
}

void mapView::redraw() {
    record.updateCaption();
    invalidate(true);
}

void mapView::redrawOverlay() {
    invalidateOverlay();
}

void mapView::redrawSelection() {
    invalidateSelection();
}

void mapView::setScrollBarsShown(bool shown) {
    setHorizontalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Bars that come back take their range and position from the record again.
    if (shown)
        record.updateScrollBars();
}

// ---- painting ----------------------------------------------------------------------------------

void mapView::renderMap() {
    const QSize size = viewport()->size();
    // The image is at least 1 x 1, since a painter cannot work on the null image that an empty
    // viewport would give.
    if (cache.size() != size)
        cache = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    const drawSettings settings = shared.drawing();
    cache.fill(settings.blackBack ? Qt::black : Qt::white);
    QPainter painter(&cache);
    {
        qtCanvas dc(painter, cache, cache.rect());
        paintMap(dc, record, 0, 0, cache.width(), cache.height(), settings, tool());
    }
    cacheValid = true;
    // The new map image has no selection on it yet, so paintEvent must test selectionValid after
    // this has run.
    selectionValid = false;
    ++drawCount;
}

void mapView::renderSelection() {
    // Needs a valid cache. The copy keeps the map image free of selection drawing, so a later
    // change of selection starts again from it without drawing the map.
    selectionCache = cache.copy();
    {
        QPainter painter(&selectionCache);
        qtCanvas dc(painter, selectionCache, selectionCache.rect());
        paintSelection(dc, record, shared.drawing(), tool());
    }
    selectionValid = true;
    ++selectionCount;
}

// Draws into the existing map image; the clip keeps lines that cross the strip's edge from being
// painted again over the part that was moved.
void mapView::renderStrip(const QRect& strip) {
    QPainter painter(&cache);
    painter.setClipRect(strip);
    qtCanvas dc(painter, cache, strip);
    // QRect::right() is the last column inside, while the bounds passed here end one past it, as
    // cache.width() does in renderMap: a strip at 190 of width 10 has right() 199 and passes 200.
    paintMap(dc, record, strip.left(), strip.top(), strip.right() + 1, strip.bottom() + 1,
             shared.drawing(), tool());
}

void mapView::paintEvent(QPaintEvent*) {
    // The size is compared as well as the flag, so an image of an earlier viewport size is never
    // shown.
    if (!cacheValid || cache.size() != viewport()->size())
        renderMap();
    if (!selectionValid)
        renderSelection();
    QPainter painter(viewport());
    painter.drawImage(0, 0, selectionCache);
    qtCanvas dc(painter, viewport()->width(), viewport()->height());
    paintOverlay(dc, record, tool());
}

void mapView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The selection flag needs no clearing here, as renderMap clears it when the next paint
    // rebuilds the map.
    cacheValid = false;
    record.resized();
}

// The bars are driven from barAction, so Qt's own scrolling of the viewport does nothing.
void mapView::scrollContentsBy(int, int) {}

// Turns a bar action into a scroll of the record, then puts the thumb where the record's origin
// says. Dragging and jumps to either end pass an absolute position; line and page steps leave the
// distance to the record.
void mapView::barAction(int axis, int action) {
    if (settingBars)
        return;
    QScrollBar* bar = axis == 0 ? horizontalScrollBar() : verticalScrollBar();
    // Qt has already moved the slider position for this action but has not yet made it the bar's
    // value, so both reading it here and replacing it below take effect.
    const int position = bar->sliderPosition();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        record.scrollBar(axis, ::pos::scrollKind::lineDown);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        record.scrollBar(axis, ::pos::scrollKind::lineUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        record.scrollBar(axis, ::pos::scrollKind::pageDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        record.scrollBar(axis, ::pos::scrollKind::pageUp);
        break;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        record.scrollBar(axis, ::pos::scrollKind::thumb, position);
        break;
    default:
        break;
    }
    // The view decides where the bar stands (its steps are in map units, not Qt's).
    const float scale = axis == 0 ? record.scaleU : record.scaleV;
    const int origin = axis == 0 ? record.originU : record.originV;
    // With a negative scale map units fall as pixels grow, so the bar runs the other way: origin
    // 500 stands at 10500 for a positive scale and at 9500 for a negative one.
    bar->setSliderPosition(scale > 0 ? origin + VIEW_LIMIT : VIEW_LIMIT - origin);
}

// ---- keyboard ----------------------------------------------------------------------------------

QPoint mapView::pointer() const {
    // With the pointer outside the viewport the centre is used, so something inserted by key still
    // lands in the visible part.
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(p))
        return p;
    return viewport()->rect().center();
}

viewTool* mapView::tool() const {
    return shared.currentTool();
}

// Tool calls in the input handlers depend on this test, since a view may have no map and the
// context no current tool.
bool mapView::toolReady() const {
    return record.map && tool();
}

// Keys with a fixed meaning return at once. The others are tried as entity bindings first and then
// by the character they type; D only sets its flag and goes on down that path.
void mapView::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Insert:
        if (toolReady()) {
            tool()->cancel(record);
            const QPoint p = pointer();
            tool()->insertPrimitive(record, p.x(), p.y());
        }
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int dx = event->key() == Qt::Key_Left ? -1 : (event->key() == Qt::Key_Right ? 1 : 0);
        const int dy = event->key() == Qt::Key_Up ? -1 : (event->key() == Qt::Key_Down ? 1 : 0);
        if (!control) {
            record.arrowScroll(dx, dy);
            return;
        }
        // One grid step along the view's axes; up on the screen is up in the map.
        if (!record.map || record.map->getSelection().empty())
            return;
        vec3 move{0, 0, 0};
        // The depth axis stays 0. With a grid exponent of 6 the step is 64: Ctrl+Right adds 64 on
        // the horizontal axis, and Ctrl+Up has dy = -1 and so adds 64 on the vertical one.
        move[record.orienu] = static_cast<float>(dx * record.gridU());
        move[record.orienv] = static_cast<float>(-dy * record.gridV());
        // Every view of the map, the tray and the title follow the document's notification.
        moveSelection(*record.map, move);
        return;
    }
    case Qt::Key_Space:
        // A held key repeats, and beginning again on each repeat would restart the pan.
        if (!event->isAutoRepeat()) {
            spaceHeld = true;
            // Panning uses global pointer positions throughout, as mouseMoveEvent does; viewport
            // positions must not be mixed in.
            const QPoint c = QCursor::pos();
            record.beginPan(c.x(), c.y());
            // The grab keeps move events coming when the pointer leaves the viewport; the release
            // of the key lets go of it.
            viewport()->grabMouse();
        }
        return;
    case Qt::Key_Escape:
        if (toolReady())
            tool()->cancel(record);
        return;
    case Qt::Key_D:
        dHeld = true;
        break;
    default:
        break;
    }
    // Keys bound to entities insert a copy of the bound entity at the pointer.
    if (!event->isAutoRepeat() && toolReady() && tool()->acceptsBindings()) {
        if (const entity* proto = shared.boundEntity(virtualKeyFromEvent(*event))) {
            tool()->cancel(record);
            const QPoint p = pointer();
            tool()->insertEntityAtPixel(record, p.x(), p.y(), *proto);
        }
    }
    // Going by the typed text makes the shortcuts follow the keyboard layout. Keys that type
    // nothing give an empty text and are left out.
    const QString text = event->text();
    if (!control && text.size() == 1)
        keyCharacter(text.at(0), shift);
}

// Shift changes the character as well as the command, so both forms of a key are listed: on many
// layouts Shift with [ arrives as {, and the shift flag still reaches the grid command.
void mapView::keyCharacter(QChar c, bool shift) {
    switch (c.unicode()) {
    case 'c':
    case 'C':
        if (onCommand)
            onCommand(SELECT_NONE);
        break;
    case '+':
    case '=':
    case 's':
    case 'S':
        record.zoomIn();
        break;
    case '-':
    case '_':
    case 'x':
    case 'X':
        record.zoomOut();
        break;
    case '[':
    case '{':
    case ',':
    case '<':
    case 'a':
    case 'A':
        record.gridSmaller(shift);
        break;
    case ']':
    case '}':
    case '.':
    case '>':
    case 'z':
    case 'Z':
        record.gridLarger(shift);
        break;
    default:
        break;
    }
}

void mapView::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat can send releases while the key is still down; taking them as real would end a
    // pan or the D state early.
    if (event->isAutoRepeat())
        return;
    if (event->key() == Qt::Key_Space) {
        spaceHeld = false;
        record.endPan();
        viewport()->releaseMouse();
    } else if (event->key() == Qt::Key_D) {
        dHeld = false;
    }
}

// ---- mouse -------------------------------------------------------------------------------------

namespace {
// Any button other than the left one counts as 2, the middle one included.
int buttonOf(Qt::MouseButton b) {
    return b == Qt::LeftButton ? 1 : 2;
}
// The left button wins when both are held; 0 means neither is.
int heldOf(Qt::MouseButtons b) {
    if (b & Qt::LeftButton)
        return 1;
    if (b & Qt::RightButton)
        return 2;
    return 0;
}
} // namespace

void mapView::mousePressEvent(QMouseEvent* event) {
    // A new press starts afresh, so a mark left by an earlier click cannot swallow this one's
    // release.
    shared.setIgnoreNextButtonUp(false);
    if (onFocusFrame)
        onFocusFrame();
    else
        setFocus(Qt::MouseFocusReason);
    const QPoint p = event->position().toPoint();
    if (dHeld) {
        record.zoomAt(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
        // The tool never saw this press, so its release is kept from it too, and so are the moves
        // in between.
        shared.setIgnoreNextButtonUp(true);
        return;
    }
    if (toolReady())
        tool()->mouseDown(record, p.x(), p.y(), buttonOf(event->button()));
}

void mapView::mouseReleaseEvent(QMouseEvent* event) {
    if (shared.ignoreNextButtonUp()) {
        shared.setIgnoreNextButtonUp(false);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (toolReady())
        tool()->mouseUp(record, p.x(), p.y(), buttonOf(event->button()));
}

void mapView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends a double click in place of the second press, so it clears the mark just as a press
    // does.
    shared.setIgnoreNextButtonUp(false);
    const QPoint p = event->position().toPoint();
    if (toolReady())
        tool()->doubleClick(record, p.x(), p.y(), buttonOf(event->button()));
}

void mapView::mouseMoveEvent(QMouseEvent* event) {
    // Focus follows the pointer only from one map view to another, so passing over a view does not
    // take the keyboard from a text field or a dialog.
    if (shared.trackMouse() && QApplication::activeWindow() &&
        qobject_cast<mapView*>(QApplication::focusWidget()) &&
        QApplication::focusWidget() != this) {
        if (onFocusFrame)
            onFocusFrame();
        else
            setFocus(Qt::MouseFocusReason);
    }
    if (spaceHeld && record.panning()) {
        const QPoint c = event->globalPosition().toPoint();
        record.panStep(c.x(), c.y());
        invalidateOverlay();
        // Keep the pointer inside the main window: near an edge it jumps back to the middle of
        // the view on that axis, so a pan can go on as far as the map reaches.
        const QWidget* top = window();
        const QPoint inTop = top->mapFromGlobal(c);
        const QPoint middle = viewport()->mapToGlobal(viewport()->rect().center());
        QPoint warped = c;
        // Each axis is tested on its own: in a main window 1000 pixels wide, x = 990 is past 980
        // and jumps to the middle, while y stays as it was.
        if (inTop.x() < 5 || inTop.x() > top->width() - 20)
            warped.setX(middle.x());
        if (inTop.y() < 5 || inTop.y() > top->height() - 5)
            warped.setY(middle.y());
        if (warped != c) {
            QCursor::setPos(warped);
            // The pan's reference point jumps with the pointer; otherwise the next step would
            // count the jump as movement and throw the view back.
            record.panPoint = {warped.x(), warped.y()};
        }
    }
    const QPoint p = event->position().toPoint();
    char text[32];
    // Two 32-bit numbers of at most 11 characters, the x and the terminator need 24 bytes, so the
    // text fits.
    std::snprintf(text, sizeof text, "%ix%i", record.mapU(p.x()), record.mapV(p.y()));
    showCoords(text);
    if (!shared.ignoreNextButtonUp() && toolReady())
        tool()->mouseMove(record, p.x(), p.y(), heldOf(event->buttons()), spaceHeld);
}

// Deactivation is caught here because QWidget has no separate handler for this event type; the
// base class still receives it afterwards.
bool mapView::event(QEvent* event) {
    // The window lost the keyboard and the mouse to another window while a button was held: the
    // button-up will never come here, so the drag is given up.
    if (event->type() == QEvent::WindowDeactivate && toolReady() && tool()->dragsIn(record))
        tool()->cancel(record);
    return QAbstractScrollArea::event(event);
}
