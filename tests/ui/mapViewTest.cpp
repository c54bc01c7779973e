// The 2D view widget: its keys and mouse, the cached map under the overlays, the scroll bars and
// the hooks of the frame; and the image renderer's pixels.

#include "views/ui/mapView.h"
#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"
#include "views/overlay.h"
#include "views/ui/renderImage.h"
#include "views/viewContext.h"
#include "views/viewList.h"
#include "views/viewTool.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace {

// Records what reaches the tool and shows a rubber band while the left button is held.
struct recordingTool : viewTool {
    // The order matters: tests compare this whole list, so an event that should not reach the tool
    // shows up as an extra entry.
    std::vector<std::string> calls;
    overlayShape band;
    // The corner where the button went down stays fixed; each left-button move draws the band from
    // here to the mouse.
    int downX = 0, downY = 0;

    void mouseDown(pos& view, int x, int y, int button) override {
        calls.push_back("down " + std::to_string(button));
        downX = x;
        downY = y;
        (void)view;
    }
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override {
        // This compares the whole button mask, so the band follows the mouse only while the left
        // button is held alone.
        if (buttons == 1)
            xorRect(band, view, downX, downY, x, y, true);
        viewTool::mouseMove(view, x, y, buttons, spaceHeld);
    }
    void mouseUp(pos& view, int, int, int button) override {
        calls.push_back("up " + std::to_string(button));
        // With the last argument false the band is taken down, and band.shown() is expected to be
        // false afterwards.
        xorRect(band, view, 0, 0, 0, 0, false);
    }
    void drawOverlay(pos& view, canvas& dc) override { drawOverlayShape(dc, view, band); }
    void cancel(pos&) override { calls.push_back("cancel"); }
    void insertPrimitive(pos&, int, int) override { calls.push_back("insert"); }
};

// The widget is declared after the map, context and view it works with, so it is destroyed before
// them even without TearDown. Every test starts with a shown widget, zoomed to the sample map.
struct viewFixture : ::testing::Test {
    fakePrompts prompts;
    editMap m{sampleMapText()};
    viewContext context;
    pos view;
    std::unique_ptr<mapView> widget;
    std::string caption, status, coords;
    std::vector<uint16_t> commands;

    void SetUp() override {
        qtTestApp();
        view.setTop();
        view.map = m.doc.get();
        view.setRoot(m.doc.get());
        widget = std::make_unique<mapView>(context, view);
        // The hooks are set before the widget is resized and shown, so the strings hold the latest
        // text it reported from then on.
        widget->onCaption = [this](const std::string& t) { caption = t; };
        widget->onStatus = [this](const std::string& t) { status = t; };
        widget->onCoords = [this](const std::string& t) { coords = t; };
        widget->onCommand = [this](uint16_t id) { commands.push_back(id); };
        widget->resize(420, 320);
        widget->show();
        // Lets the queued show and resize events run before zoomToMap, so that the zoom is made on
        // a viewport that has been laid out. The second call below handles whatever the zoom
        // queued.
        QApplication::processEvents();
        view.zoomToMap();
        QApplication::processEvents();
    }
    // The view asks the current tool about its drag as it closes; a test's own tool is gone by
    // then.
    void TearDown() override {
        context.setCurrentTool(nullptr);
        widget.reset();
    }
    // Sends a complete tap to the widget itself, so no key is still down when this returns. A test
    // that needs a held key has to send its own press and release.
    void key(int k, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(widget.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(widget.get(), &release);
    }
    // `b` is the button that changed and `held` the state after the event: a press lists its
    // button in both, a release leaves it out of `held`, and a move passes NoButton for `b`. The
    // events go to the viewport, whose coordinates `p` uses.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), widget->viewport()->mapToGlobal(QPointF(p)), b, held,
                      Qt::NoModifier);
        QApplication::sendEvent(widget->viewport(), &e);
    }
    void paint() {
        // repaint() draws at once instead of queueing, so mapDrawCount() can be compared right
        // after this helper.
        widget->viewport()->repaint();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(viewFixture, theWidgetIsTheViewsWindow) {
    EXPECT_EQ(view.window, static_cast<posWindow*>(widget.get()));
    EXPECT_EQ(view.clientSize(),
              (std::pair<int, int>{widget->viewport()->width(), widget->viewport()->height()}));
    // The percentage is cut to a whole number: a scale of 4 reads 25%, a scale of 3 reads 33%.
    EXPECT_EQ(caption, "(64x64)S" + std::to_string(int(100 / view.scaleU)) + "%");
    // The view outlives its widget here, so the widget has to clear the pointer as it goes.
    widget.reset();
    EXPECT_EQ(view.window, nullptr);
}

TEST_F(viewFixture, zoomAndGridKeys) {
    // The scale counts map units per pixel, so zooming in halves it and zooming out doubles it.
    const float scale = view.scaleU;
    key(Qt::Key_Plus, "+");
    EXPECT_EQ(view.scaleU, scale / 2);
    key(Qt::Key_X, "x");
    EXPECT_EQ(view.scaleU, scale);
    key(Qt::Key_BracketRight, "]");
    // The grid is kept as a power of two: 6 is the 64 of the first caption, and one step up gives
    // 7, which is 128.
    EXPECT_EQ(view.gridExpU, 7);
    EXPECT_EQ(caption.substr(0, 9), "(128x128)");
    key(Qt::Key_A, "a");
    EXPECT_EQ(view.gridExpU, 6);
    key(Qt::Key_C, "c");
    EXPECT_EQ(commands, (std::vector<uint16_t>{51692}));
}

TEST_F(viewFixture, arrowKeysScrollWithoutRedrawingTheWholeMap) {
    // The first paint fills the cached map, so the count taken next is a settled starting point.
    paint();
    const int draws = widget->mapDrawCount();
    const int16_t origin = view.originU;
    key(Qt::Key_Right);
    // A step is 20 pixels turned into map units: at a scale of 4 the origin moves by 80.
    EXPECT_EQ(view.originU, origin + int(20 * view.scaleU));
    paint();
    EXPECT_EQ(widget->mapDrawCount(), draws) << "only the uncovered strip is drawn";
    // The bar's value is the origin shifted by VIEW_LIMIT, so an origin of -VIEW_LIMIT sits at 0.
    EXPECT_EQ(widget->horizontalScrollBar()->value(), view.originU + VIEW_LIMIT);
}

TEST_F(viewFixture, ctrlArrowMovesTheSelectionOneGridStep) {
    entity& brush = m.at(0, 0);
    m.doc->selectOnly(&brush);
    // The old position is copied out first, and after the move the brush is looked up again
    // through the selection.
    const float y = m.doc->selectionItem(0)->getBrush().mins[1];
    key(Qt::Key_Up, {}, Qt::ControlModifier);
    ASSERT_EQ(m.doc->selectionCount(), 1u);
    // 64 is the starting grid step, two to the power 6.
    EXPECT_EQ(m.doc->selectionItem(0)->getBrush().mins[1], y + 64) << "up on the screen is +y";
    EXPECT_TRUE(m.doc->isModified());
}

TEST_F(viewFixture, aRubberBandMoveRedrawsOnlyTheOverlay) {
    recordingTool tool;
    context.setCurrentTool(&tool);
    paint();
    const int draws = widget->mapDrawCount();
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {150, 120}, Qt::NoButton, Qt::LeftButton);
    paint();
    EXPECT_EQ(widget->mapDrawCount(), draws);
    EXPECT_TRUE(tool.band.shown());
    // The band's pixels are on the screen, not in the cached map.
    const QImage shown = widget->viewport()->grab().toImage();
    // The top edge runs over 101 pixels at y = 50. Only its dots can differ from the cached map,
    // and only where the map has another colour, so the limit of 20 leaves room for both.
    int differ = 0;
    for (int x = 50; x <= 150; ++x)
        differ += shown.pixelColor(x, 50) != widget->mapImage().pixelColor(x, 50);
    EXPECT_GT(differ, 20) << "the dotted top edge";
    mouse(QEvent::MouseButtonRelease, {150, 120}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"down 1", "up 1"}));
    EXPECT_FALSE(tool.band.shown());
    char text[32];
    // The expected text is the map position under the last mouse point, (150, 120), computed with
    // the view's own conversion.
    std::snprintf(text, sizeof text, "%ix%i", view.mapU(150), view.mapV(120));
    EXPECT_EQ(coords, text);
}

TEST_F(viewFixture, dClickZoomsAndSwallowsTheButtonUp) {
    recordingTool tool;
    context.setCurrentTool(&tool);
    const float scale = view.scaleU;
    // Only the press is sent, so D counts as held during the click that follows.
    QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, "d");
    QApplication::sendEvent(widget.get(), &d);
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {100, 100}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(view.scaleU, scale / 2);
    // Neither half of the click may reach the tool: a lone "up" would end a drag it never saw
    // begin.
    EXPECT_TRUE(tool.calls.empty());
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, "d");
    QApplication::sendEvent(widget.get(), &up);
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"down 2"}));
    key(Qt::Key_Escape);
    key(Qt::Key_Insert);
    // Escape and Insert together give two cancels, and the insert comes last.
    EXPECT_EQ(tool.calls, (std::vector<std::string>{"down 2", "cancel", "cancel", "insert"}));
}

TEST_F(viewFixture, scrollBarsFollowTheOriginAndCanBeHidden) {
    // triggerAction moves the bar the way a click on its arrow does, so the view is driven from
    // the bar instead of the other way round.
    widget->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(widget->horizontalScrollBar()->value(), view.originU + VIEW_LIMIT);
    const int16_t v = view.originV;
    widget->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The bar's value grows downwards while the map's vertical axis grows upwards, so a page down
    // lowers originV.
    EXPECT_LT(view.originV, v) << "the bar goes down, the view goes down the map";
    widget->setScrollBarsShown(false);
    QApplication::processEvents();
    EXPECT_FALSE(widget->horizontalScrollBar()->isVisible());
    widget->setScrollBarsShown(true);
    QApplication::processEvents();
    EXPECT_TRUE(widget->verticalScrollBar()->isVisible());
}

TEST(renderImage, drawsTheMapInItsColours) {
    qtTestApp();
    fakePrompts prompts;
    editMap m(sampleMapText());
    renderRequest request;
    request.width = 320;
    request.height = 200;
    const std::vector<uint8_t> rgb = renderView(*m.doc, request);
    // Three bytes for each pixel with no padding between rows, 192000 in all; the loop below
    // relies on this when it steps by three.
    ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
    int blue = 0, darkRed = 0, white = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        // Colours are matched exactly, so a pixel of any other shade is left out of all three
        // counts.
        if (rgb[i] == 0 && rgb[i + 1] == 128 && rgb[i + 2] == 255)
            ++blue;
        else if (rgb[i] == 128 && rgb[i + 1] == 0 && rgb[i + 2] == 0)
            ++darkRed;
        else if (rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255)
            ++white;
    }
    EXPECT_GT(blue, 200) << "world brushes";
    EXPECT_GT(darkRed, 50) << "the door";
    // More than 32000 of the 64000 pixels must be background.
    EXPECT_GT(white, 320 * 200 / 2) << "a white background";
}
