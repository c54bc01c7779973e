// The 2D view's geometry: conversions, snapping, zoom, scrolling, panning, grid commands,
// captions and titles.

#include "views/pos.h"
#include "document/mapEntity.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "views/viewList.h"

#include <gtest/gtest.h>

namespace {

// A top view of 400 x 300 pixels (frame 400 x 320) at scale 4, origin (0, 0).
struct topView {
    headlessWindow window{400, 300};
    pos view;
    explicit topView(mapEntity* map = nullptr) {
        view.window = &window;
        view.setTop();
        view.map = map;
        view.setRoot(map);
    }
};

} // namespace

TEST(pos, newViewStartsWithTheDocumentedState) {
    pos p;
    EXPECT_EQ(p.scaleU, 4.0f);
    EXPECT_EQ(p.scaleV, 4.0f);
    EXPECT_EQ(p.gridExpU, 6);
    EXPECT_EQ(p.panPoint.x, NO_PAN);
    EXPECT_EQ(p.moveMask, 7);
    EXPECT_EQ(p.angleStep, 15);
    p.setSide();
    EXPECT_EQ(p.scaleV, -4.0f);
    EXPECT_EQ(p.depthAxis(), 0);
    EXPECT_EQ(p.moveMask, 6);
    EXPECT_EQ(p.depthMask, (std::array<float, 3>{1, 0, 0}));
    // Setting the axes again keeps v growing upward.
    p.setFront();
    EXPECT_EQ(p.scaleV, -4.0f);
    EXPECT_EQ(p.depthAxis(), 1);
}

TEST(pos, depthAxisIsTheAxisNotShown) {
    const struct {
        int u, v, depth;
    } cases[] = {{0, 1, 2}, {1, 0, 2}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
    for (const auto& c : cases) {
        pos p;
        p.orienu = static_cast<uint8_t>(c.u);
        p.orienv = static_cast<uint8_t>(c.v);
        EXPECT_EQ(p.depthAxis(), c.depth) << c.u << "," << c.v;
    }
}

TEST(pos, conversionsRoundHalvesAwayFromZeroAndSaturate) {
    topView t;
    t.view.originU = -100;
    t.view.originV = 200;
    // screenU = roundAway((trunc16(u) - originU) / scaleU); mapU = roundAway(originU + x * scaleU).
    EXPECT_EQ(t.view.screenU(-100), 0);
    EXPECT_EQ(t.view.screenU(-98), 1);    // 0.5 rounds away from zero
    EXPECT_EQ(t.view.screenU(-102), -1);  // -0.5 too
    EXPECT_EQ(t.view.screenU(-97.9f), 1); // the coordinate is truncated first: -97 -> 0.75
    EXPECT_EQ(t.view.screenV(200), 0);
    EXPECT_EQ(t.view.screenV(196), 1); // v grows upward
    EXPECT_EQ(t.view.mapU(10), -60);
    EXPECT_EQ(t.view.mapV(10), 160);
    // Far coordinates stop at the 16-bit ends instead of wrapping to the other side.
    EXPECT_EQ(trunc16(40000.0f), 32767);
    EXPECT_EQ(trunc16(-40000.0f), -32768);
    EXPECT_EQ(trunc16(-1.9f), -1);
    EXPECT_GT(t.view.screenU(70000.0f), t.view.screenU(30000.0f));
    EXPECT_EQ(roundAway(-2.5f), -3);
    EXPECT_EQ(roundAway(2.5f), 3);
    EXPECT_EQ(roundAway(2.4f), 2);
}

TEST(pos, screenRectIsOrdered) {
    topView t;
    const auto r = t.view.screenRect({0, 0, 0}, {64, 32, 8});
    EXPECT_EQ(r, (std::array<int32_t, 4>{0, -8, 16, 0}));
}

TEST(pos, snapRoundsHalvesUpInTwosComplement) {
    pos p;
    const struct {
        int32_t in, out;
    } cases[] = {{31, 0}, {32, 64}, {-32, 0}, {-33, -64}, {0, 0}, {63, 64}, {-64, -64}, {100, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(p.snapU(c.in), c.out) << c.in;
    p.gridExpV = 1;
    EXPECT_EQ(p.snapV(3), 4);
    EXPECT_EQ(p.snapV(-3), -2);
}

TEST(pos, centreAndDepthCentreComeFromTheViewsOfTheMap) {
    editMap m(sampleMapText());
    viewList list;
    headlessWindow topWindow(400, 300);
    headlessWindow sideWindow(200, 100);
    pos* top = list.add(std::make_unique<pos>());
    top->setTop();
    top->map = m.doc.get();
    top->window = &topWindow;
    // A single top view: no view shows z, so new objects go to depth 0; its own grid is used.
    EXPECT_EQ(top->depthCentre(), 0);
    top->gridExpU = 5;
    EXPECT_EQ(top->depthGrid(), 32);

    pos* side = list.add(std::make_unique<pos>());
    side->setSide();
    side->map = m.doc.get();
    side->window = &sideWindow;
    side->originV = 100;
    side->gridExpV = 3;
    // Side view: v from 100 down to 100 - 100 * 4 = -300; the centre is -100.
    EXPECT_EQ(side->centreV(), -100);
    EXPECT_EQ(top->depthCentre(), -100);
    EXPECT_EQ(top->depthGrid(), 8);
    // (mapU(0) + mapU(400)) / 2 with origin 0 and scale 4.
    EXPECT_EQ(top->centreU(), 800);
}

TEST(pos, zoomToBoundsPicksThePowerOfTwoThatFits) {
    topView t;
    // 1000 x 200 units into 380 x 280 usable pixels: need 2.63 -> 4 (u decides).
    t.view.zoomToBounds({0, 0, 0}, {1000, 200, 64});
    EXPECT_EQ(t.view.scaleU, 4.0f);
    EXPECT_EQ(t.view.scaleV, -4.0f);
    // Centred: (mins + maxs) / 2 = (500, 100) at the window centre.
    EXPECT_EQ(t.view.centreU(), 500);
    EXPECT_EQ(t.view.centreV(), 100);
    EXPECT_GT(t.window.invalidations, 0);

    t.view.zoomToBounds({0, 0, 0}, {10, 10, 10}); // tiny: the smallest start value
    EXPECT_EQ(t.view.scaleU, 0.0625f);

    // Inverted bounds (an empty map or selection) change nothing.
    const float before = t.view.scaleU;
    t.view.zoomToBounds({10000, 10000, 10000}, {-10000, -10000, -10000});
    EXPECT_EQ(t.view.scaleU, before);
}

TEST(pos, windowTooSmallForZoomToFitKeepsAFiniteScale) {
    topView t;
    t.window.width = 10;
    t.window.height = 0;
    t.view.zoomToBounds({-4000, -4000, 0}, {4000, 4000, 64});
    EXPECT_TRUE(std::isfinite(t.view.scaleU));
    EXPECT_GT(t.view.scaleU, 0.0f);
    EXPECT_LE(t.view.scaleU, 1024.0f);
    // Growing the window afterwards brings the scale back into range.
    t.window.width = 400;
    t.window.height = 300;
    t.view.resized();
    EXPECT_LT(std::fabs(4 * t.view.scaleU * 400), 10000.0f);
}

TEST(pos, zoomToMapOfAnEmptyMapLeavesTheView) {
    fakePrompts prompts;
    fakeResources resources;
    auto doc = readMapText(worldspawnText(""), resources).document;
    topView t(doc.get());
    t.view.initialPlacement();
    t.view.zoomToMap();
    EXPECT_EQ(t.view.scaleU, 4.0f);
    // (0, 0) near the centre: origin = -(w / 2) * 4 and -((h - 16) / 2) * -4.
    EXPECT_EQ(t.view.originU, -800);
    EXPECT_EQ(t.view.originV, 568);
}

TEST(pos, zoomInStopsAtOneThirtySecondAndDoesNotRepaintThen) {
    topView t;
    // Frame 400 x 320: the origin moves by half the frame at the new scale.
    ASSERT_TRUE(t.view.zoomIn());
    EXPECT_EQ(t.view.scaleU, 2.0f);
    EXPECT_EQ(t.view.originU, 400);
    EXPECT_EQ(t.view.originV, -320);
    while (t.view.zoomIn()) {
    }
    EXPECT_EQ(t.view.scaleU, MIN_SCALE);
    EXPECT_EQ(t.view.scaleV, -MIN_SCALE);
    const int repaints = t.window.invalidations;
    EXPECT_FALSE(t.view.zoomIn());
    EXPECT_EQ(t.window.invalidations, repaints);
    EXPECT_EQ(t.window.caption, "");
}

TEST(pos, zoomOutKeepsTheCentreAndStopsBeforeTheLimit) {
    topView t;
    t.view.scaleU = 2;
    t.view.scaleV = -2;
    ASSERT_TRUE(t.view.zoomOut());
    EXPECT_EQ(t.view.scaleU, 4.0f);
    EXPECT_EQ(t.view.originU, -400);
    EXPECT_EQ(t.view.originV, 300);
    // 400 * scale * 2 must stay below 10000: 4 -> 8 -> 16, then 400 * 16 * 2 = 12800 stops it.
    EXPECT_TRUE(t.view.zoomOut());
    EXPECT_TRUE(t.view.zoomOut());
    EXPECT_FALSE(t.view.zoomOut());
    EXPECT_EQ(t.view.scaleU, 16.0f);
}

TEST(pos, zoomByClickCentresTheClickedPoint) {
    topView t;
    // Pixel (100, 50) is map (400, -200); zooming in halves the scale and centres it in the frame.
    EXPECT_TRUE(t.view.zoomAt(100, 50, false));
    EXPECT_EQ(t.view.scaleU, 2.0f);
    EXPECT_EQ(t.view.originU, 400 - 400);
    EXPECT_EQ(t.view.originV, -200 + 320);
    EXPECT_TRUE(t.view.zoomAt(0, 0, true));
    EXPECT_EQ(t.view.scaleU, 4.0f);
}

TEST(pos, resizeHalvesAnOversizedScaleAndPullsTheOriginInside) {
    topView t;
    t.view.scaleU = 16;
    t.view.scaleV = -16;
    t.view.originU = 9000;
    t.view.resized();
    // 4 * 16 * 400 >= 10000 -> 8 -> 4 * 8 * 400 = 12800 -> 4 -> 6400 < 10000.
    EXPECT_EQ(t.view.scaleU, 4.0f);
    EXPECT_LE(t.view.mapU(400), VIEW_LIMIT);
    EXPECT_GT(t.view.mapU(400), VIEW_LIMIT - 8);
}

TEST(pos, scrollBarStepsStopAtTheLimit) {
    topView t;
    // Line: 10 pixels' worth; page: truncate(90 * 4) + 10 * 4 = 400 units.
    t.view.scrollBar(0, pos::scrollKind::lineDown);
    EXPECT_EQ(t.view.originU, 40);
    EXPECT_EQ(t.window.scrolledX, -10);
    t.view.scrollBar(0, pos::scrollKind::pageDown);
    EXPECT_EQ(t.view.originU, 440);
    t.view.scrollBar(1, pos::scrollKind::lineDown); // v: the bar goes down, the map moves up
    EXPECT_EQ(t.view.originV, -40);
    EXPECT_EQ(t.window.scrolledY, -10);
    t.view.originU = 9800;
    t.view.scrollBar(0, pos::scrollKind::pageDown);
    EXPECT_EQ(t.view.originU, VIEW_LIMIT);
    const int scrolled = t.window.scrolledX;
    t.view.scrollBar(0, pos::scrollKind::pageDown); // nothing left: no change, no scroll
    EXPECT_EQ(t.view.originU, VIEW_LIMIT);
    EXPECT_EQ(t.window.scrolledX, scrolled);
    // The bar shows the origin: position origin + 10000 (u), 10000 - origin (v).
    EXPECT_EQ(t.window.bars[0][3], 2 * VIEW_LIMIT);
    EXPECT_EQ(t.window.bars[0][2], 1600); // page: 4 * 400
    EXPECT_EQ(t.window.bars[1][3], VIEW_LIMIT + 40);
}

TEST(pos, thumbMovesInWholeTwoPixelSteps) {
    topView t;
    // Position 10013 asks for origin 13: rounded toward zero to a multiple of 8 units.
    t.view.scrollBar(0, pos::scrollKind::thumb, VIEW_LIMIT + 13);
    EXPECT_EQ(t.view.originU, 8);
    EXPECT_EQ(t.window.scrolledX, -2);
    t.view.scrollBar(0, pos::scrollKind::thumb, VIEW_LIMIT + 10); // change 2: rounds to nothing
    EXPECT_EQ(t.view.originU, 8);
    t.view.scrollBar(1, pos::scrollKind::thumb, VIEW_LIMIT - 16); // v: origin 16
    EXPECT_EQ(t.view.originV, 16);
}

TEST(pos, arrowKeysScrollTwentyPixelsOrBeep) {
    topView t;
    t.view.arrowScroll(1, 0);
    EXPECT_EQ(t.view.originU, 80);
    EXPECT_EQ(t.window.scrolledX, -20);
    t.view.arrowScroll(0, -1); // up on screen: higher v
    EXPECT_EQ(t.view.originV, 80);
    EXPECT_EQ(t.window.scrolledY, 20);
    t.view.originU = 9950;
    t.view.arrowScroll(1, 0);
    EXPECT_EQ(t.view.originU, 9950);
    EXPECT_EQ(t.window.beeps, 1);
}

TEST(pos, autoScrollNearAnEdgeOnly) {
    topView t;
    EXPECT_FALSE(t.view.autoScroll(200, 150));
    EXPECT_TRUE(t.view.autoScroll(2, 150));
    EXPECT_EQ(t.view.originU, -80);
    EXPECT_TRUE(t.view.autoScroll(397, 298));
    EXPECT_EQ(t.view.originU, 0);
    EXPECT_EQ(t.view.originV, -80);
}

TEST(pos, panMovesTheMapTwiceAsFastAgainstThePointer) {
    topView t;
    EXPECT_FALSE(t.view.panning());
    t.view.beginPan(500, 500);
    t.view.panStep(510, 495);
    // du = 2 * 10 * 4 = 80; dv = 2 * -5 * -4 = 40.
    EXPECT_EQ(t.view.originU, 80);
    EXPECT_EQ(t.view.originV, 40);
    EXPECT_EQ(t.window.scrolledX, -20);
    EXPECT_EQ(t.window.scrolledY, 10);
    EXPECT_EQ(t.view.panPoint.x, 510);
    t.view.endPan();
    EXPECT_FALSE(t.view.panning());
    t.view.panStep(600, 600); // after key-up nothing moves
    EXPECT_EQ(t.view.originU, 80);
}

TEST(pos, gridSizeCommandsStayBetweenTwoAnd4096) {
    const struct {
        uint8_t u, v;
        bool larger;
        uint8_t wantU, wantV;
    } cases[] = {
        {1, 3, false, 1, 2},    {6, 6, false, 5, 5},  {12, 6, true, 12, 6},
        {11, 11, true, 12, 12}, {6, 12, true, 6, 12},
    };
    for (const auto& c : cases) {
        pos p;
        p.gridExpU = c.u;
        p.gridExpV = c.v;
        if (c.larger)
            p.gridLarger(false);
        else
            p.gridSmaller(false);
        EXPECT_EQ(p.gridExpU, c.wantU) << int(c.u) << " " << int(c.v);
        EXPECT_EQ(p.gridExpV, c.wantV) << int(c.u) << " " << int(c.v);
    }
}

TEST(pos, gridWithShiftReachesEveryViewOfTheMap) {
    editMap m(sampleMapText());
    editMap other(sampleMapText());
    viewList list;
    headlessWindow w1(100, 100), w2(100, 100), w3(100, 100);
    pos* a = list.add(std::make_unique<pos>());
    pos* b = list.add(std::make_unique<pos>());
    pos* c = list.add(std::make_unique<pos>());
    a->map = b->map = m.doc.get();
    c->map = other.doc.get();
    a->window = &w1;
    b->window = &w2;
    c->window = &w3;
    b->gridExpU = 3;
    a->gridLarger(true);
    EXPECT_EQ(a->gridExpU, 7);
    EXPECT_EQ(b->gridExpU, 7);
    EXPECT_EQ(b->gridExpV, 7);
    EXPECT_EQ(w2.caption, "(128x128)S25%");
    EXPECT_EQ(c->gridExpU, 6); // another map's view keeps its grid
    a->gridSmaller(false);
    EXPECT_EQ(b->gridExpU, 7);
}

TEST(pos, captionShowsGridSnapAndZoom) {
    editMap m(sampleMapText());
    topView t(m.doc.get());
    const struct {
        uint8_t flags;
        float scale;
        const char* caption;
    } cases[] = {
        {viewFlag::grid | viewFlag::snap, 4, "(64x64)S25%"},
        {0, 2, " 50%"},
        {viewFlag::snap, 0.03125f, "S3200%"},
        {viewFlag::grid, 8, "(64x64) 12%"},
    };
    for (const auto& c : cases) {
        m.doc->viewFlags = c.flags;
        t.view.scaleU = c.scale;
        t.view.updateCaption();
        EXPECT_EQ(t.window.caption, c.caption);
    }
    pos noMap;
    noMap.window = &t.window;
    t.window.caption = "kept";
    noMap.updateCaption();
    EXPECT_EQ(t.window.caption, "kept");
}

TEST(pos, titleNamesTheAxesAndTheMessage) {
    editMap m(sampleMapText());
    const struct {
        int u, v;
        const char* title;
    } cases[] = {
        {0, 1, "XYView (Top): Unnamed"},
        {1, 2, "YZView (Side): Unnamed"},
        {0, 2, "XZView (Front): Unnamed"},
        {2, 1, "ZYView (Side): Unnamed"},
        {1, 1, "YYView (Invalid - possible error!): Unnamed"},
    };
    for (const auto& c : cases) {
        pos p;
        p.orienu = static_cast<uint8_t>(c.u);
        p.orienv = static_cast<uint8_t>(c.v);
        p.map = m.doc.get();
        EXPECT_EQ(viewTitle(p), c.title);
    }
    m.doc->setKey("message", "The Slipgate Complex");
    pos p;
    p.map = m.doc.get();
    EXPECT_EQ(viewTitle(p), "XYView (Top): The Slipgate Complex");
}

TEST(pos, statusGoesToAViewThatShowsItsBar) {
    editMap m(sampleMapText());
    viewList list;
    headlessWindow hidden(100, 100), shown(100, 100);
    hidden.shown = false;
    pos* b = list.add(std::make_unique<pos>());
    pos* a = list.add(std::make_unique<pos>());
    a->map = b->map = m.doc.get();
    a->window = &hidden;
    b->window = &shown;
    a->setStatusText("Created 64x64x128");
    EXPECT_EQ(shown.status, "Created 64x64x128");
    // No scroll bars while the bar is hidden.
    a->updateScrollBars();
    EXPECT_EQ(hidden.bars[0][1], 0);
}

TEST(pos, arrangementsFollowTheTable) {
    pos top, side, front;
    top.setTop();
    side.setSide();
    front.setFront();
    EXPECT_EQ(top.arrangeQuarters(801, 601), (std::array<int, 4>{0, 0, 400, 300}));
    EXPECT_EQ(side.arrangeQuarters(801, 601), (std::array<int, 4>{400, 0, 400, 300}));
    EXPECT_EQ(front.arrangeQuarters(801, 601), (std::array<int, 4>{0, 300, 400, 300}));
    EXPECT_EQ(top.arrangeXYLarge(800, 600), (std::array<int, 4>{0, 0, 400, 600}));
    EXPECT_EQ(side.arrangeXYLarge(800, 600), (std::array<int, 4>{400, 0, 400, 200}));
    EXPECT_EQ(front.arrangeXYLarge(800, 600), (std::array<int, 4>{400, 200, 400, 200}));
    EXPECT_EQ(top.arrange3DLarge(800, 601), (std::array<int, 4>{400, 0, 400, 200}));
    EXPECT_EQ(side.arrange3DLarge(800, 601), (std::array<int, 4>{400, 200, 400, 200}));
    EXPECT_EQ(front.arrange3DLarge(800, 601), (std::array<int, 4>{400, 400, 400, 200}));
}

// A view showing a group follows the group through the copies edits make of it, and shows the
// whole map once the group is gone.
TEST(pos, aRootReplacedByAnEditIsFollowedAndOneThatIsGoneShowsTheMap) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    pos p;
    p.map = m.doc.get();
    entity* door = &m.at(0, 2);
    p.setRoot(door);
    entity* copy = m.doc->prepareModify(door);
    ASSERT_NE(copy, door);
    EXPECT_EQ(p.rootEntity(), copy);
    m.doc->recordDeletion(copy);
    EXPECT_EQ(p.rootEntity(), m.doc.get());
}
