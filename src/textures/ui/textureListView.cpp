/*
 * Draws the textures of one archive as a scrolling grid of thumbnails and turns mouse and keyboard
 * input into selection, scrolling and letter search. The browser state holds the shown list, cell
 * size, sort order and scroll row, while a layout computed from it on demand answers where cells
 * lie and which one was hit. attach() subscribes to the main archive, and its news arrives in
 * heard(), which decides whether to rebuild or repaint. The flags painting and choosing mark
 * changes the view itself causes, so it does not react to its own work.
 */
#include "textures/ui/textureListView.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

namespace {

const QColor SELECTION_FRAME(0, 0, 200);
const QColor CAPTION_BOX(0, 0, 128);
const QColor LIST_BACKGROUND(48, 48, 48);

QList<QRgb> colourTable() {
    const auto table = gamePalette().rgbTable();
    return QList<QRgb>(table.begin(), table.end());
}

} // namespace

// Takes all it needs as arguments, so it can draw to any painter. Caption and selection go by the
// listed texture, not by the animation frame drawn for it, so both stay put while the picture
// changes.
void paintTextureList(QPainter& painter, const browserInfo& info, const browserLayout& layout,
                      int scroll, bool captions) {
    wadFile* archive = info.mainArchive();
    const texture* current = archive ? archive->currentTexture() : nullptr;
    const QList<QRgb> colours = colourTable();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QFont captionFont = painter.font();
    captionFont.setPixelSize(10);
    painter.setFont(captionFont);
    for (const browserCell& c : layout.cellsAt(scroll)) {
        texture* listed = info.shown()[c.index];
        // Animated textures show the frame the counter has reached.
        texture* t =
            listed->owner ? listed->owner->animFrame(listed, int(info.animCounter)) : listed;
        const pixelBuffer pixels = t->pixels();
        // QImage uses this buffer in place and does not check its length, so a short one has to be
        // skipped: a 64 by 64 picture needs 4096 bytes. The local pixels must also outlive the
        // drawImage() call.
        if (pixels && pixels->size() >= std::size_t(t->renderWidth) * t->renderHeight) {
            QImage image(pixels->data(), t->renderWidth, t->renderHeight, t->renderWidth,
                         QImage::Format_Indexed8);
            image.setColorTable(colours);
            painter.drawImage(QRect(c.x, c.y, c.width, c.height), image);
        }
        if (captions) {
            const QRect box(c.x, c.y + c.cellHeight, c.cellWidth, BROWSER_CAPTION_HEIGHT);
            painter.fillRect(box, CAPTION_BOX);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, QString::fromStdString(listed->name));
        }
        if (listed == current) {
            // A 3-pixel frame drawn inside the cell.
            painter.setPen(QPen(SELECTION_FRAME, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            // The pen is centred on the rectangle's edge, hence the inset of half its width. In a
            // 64-pixel cell the edge runs from 1.5 to 62.5 and the frame covers 0 to 64.
            painter.drawRect(QRectF(c.x + 1.5, c.y + 1.5, c.cellWidth - 3, c.cellHeight - 3));
        }
    }
}

textureListView::textureListView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("CDLTextureList");
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tells Qt not to clear the background first, so paintEvent() must fill the whole viewport
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Typed characters are the letter search, never the frame's one-key commands.
    setProperty("takesCharacters", true);
    verticalScrollBar()->setSingleStep(1);
}

// The old subscription goes before a new one is made, and with no main archive none is made. The
// caller picks the list afterwards with rebuild().
void textureListView::attach(const wadList& archives) {
    state.attach(archives);
    archiveEvents.reset();
    if (wadFile* archive = state.mainArchive())
        archiveEvents = archive->subscribe([this](wadChange what) { heard(what); });
    updateScrollRange();
    viewport()->update();
}

void textureListView::heard(wadChange what) {
    // Drawing reads pixels through the cache, which tells of every read: a list's own drawing
    // changes nothing it shows.
    if (!painting) {
        const uint16_t kind = state.listKind;
        // A changed texture set affects every kind of list, the other news only the list that
        // shows it. The Recent list is left alone while choosing is set, so a click does not move
        // the cell under the mouse.
        const bool rebuilds =
            what == wadChange::textures ||
            (what == wadChange::choice && kind == listKind::recent && !choosing) ||
            (what == wadChange::favourites && kind == listKind::favourites) ||
            (what == wadChange::cache && kind == listKind::cached);
        if (rebuilds)
            rebuild(kind);
        if (rebuilds || what == wadChange::choice)
            viewport()->update();
    }
    // Passed on even while painting, so listeners have to filter out cache news themselves.
    emit archiveChanged(what);
}

// Computed anew on each call, so it cannot lag behind a resize or a changed list. Captions count
// as shown when no callback is set.
browserLayout textureListView::layout() const {
    const bool captions = !captionsShown || captionsShown();
    return browserLayout(viewport()->width(), viewport()->height(), state.cellSize, captions,
                         textureSizesOf(state.shown()));
}

void textureListView::rebuild(uint16_t kind) {
    // The Used list needs the set of textures in use, fetched at this moment; it is not kept
    // between rebuilds.
    if (kind == listKind::used && usedTextures) {
        const textureSet used = usedTextures();
        state.buildTextureList(kind, &used);
    } else {
        state.buildTextureList(kind);
    }
    updateScrollRange();
    viewport()->update();
}

void textureListView::setCellSize(uint16_t size) {
    state.cellSize = size;
    updateScrollRange();
    viewport()->update();
}

// Sorting changes only the order, not the number of cells, so the scroll range stays valid.
void textureListView::setSortOrder(uint8_t order) {
    state.sortOrder = order;
    state.sortList();
    viewport()->update();
}

// Must follow every change of list, cell size or viewport. Signals are blocked because setRange()
// may clamp the bar's value and so call scrollContentsBy() halfway. The range is set before the
// value, which would otherwise be cut to the old range.
void textureListView::updateScrollRange() {
    const browserLayout l = layout();
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker quiet(bar);
    bar->setRange(0, l.maxScroll());
    bar->setPageStep(l.pageRows());
    state.scrollPosition = l.clampScroll(state.scrollPosition);
    bar->setValue(state.scrollPosition);
}

void textureListView::scrollToRow(int row) {
    const browserLayout l = layout();
    state.scrollPosition = l.clampScroll(row);
    const QSignalBlocker quiet(verticalScrollBar());
    verticalScrollBar()->setValue(state.scrollPosition);
    viewport()->update();
}

int textureListView::scrollRow() const {
    return state.scrollPosition;
}

// The current texture may be absent from the list shown, for example when it is not a favourite;
// the scroll position is then kept.
void textureListView::makeCurrentVisible() {
    wadFile* archive = state.mainArchive();
    if (!archive)
        return;
    const int at = state.indexOf(archive->currentTexture());
    if (at < 0)
        return;
    scrollToRow(layout().scrollToShow(std::size_t(at), state.scrollPosition));
}

texture* textureListView::textureAt(QPoint p) const {
    const int hit = layout().hitTest(p.x(), p.y(), state.scrollPosition);
    return hit < 0 ? nullptr : state.shown()[std::size_t(hit)];
}

void textureListView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), LIST_BACKGROUND);
    // The flag covers the pixel reads below. Without it, drawing the Cached list would report
    // cache changes, rebuild the list in the middle of painting and ask for yet another repaint.
    painting = true;
    paintTextureList(painter, state, layout(), state.scrollPosition,
                     !captionsShown || captionsShown());
    painting = false;
}

void textureListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    makeCurrentVisible();
    viewport()->update();
}

// Reached when the bar's value changes with signals on, as by dragging or the arrow keys; the bar
// then leads and the state follows.
void textureListView::scrollContentsBy(int, int) {
    state.scrollPosition = verticalScrollBar()->value();
    viewport()->update();
}

// The texture is chosen before the menu is asked for, so menu commands act on the one clicked. A
// right click on empty space still opens the menu and leaves the selection as it was.
void textureListView::clickAt(QMouseEvent* event, bool doubleClick) {
    texture* hit = textureAt(event->position().toPoint());
    if (hit) {
        // This list keeps its order while the click goes on; the other lists follow.
        choosing = true;
        state.choose(hit);
        choosing = false;
        viewport()->update();
        emit textureClicked(hit, doubleClick);
    }
    if (event->button() == Qt::RightButton)
        emit menuWanted(event->globalPosition().toPoint());
}

void textureListView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        clickAt(event, false);
}

// Qt delivers an ordinary press before this event, so the texture has already been chosen once
// with doubleClick false.
void textureListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        clickAt(event, true);
}

// Scrolling goes through the bar, which limits the movement and reports back through
// scrollContentsBy().
void textureListView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Only a single ASCII character can start a search. Once accepted it is used up even when
    // nothing is found; other keys go on to the base class.
    if (text.size() == 1 && text[0].unicode() < 128) {
        const char typed = text[0].toLatin1();
        if (browserInfo::startsSearch(typed)) {
            if (texture* found = state.search(typed)) {
                if (wadFile* archive = state.mainArchive())
                    archive->setCurrentTexture(found);
                makeCurrentVisible();
            }
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}
