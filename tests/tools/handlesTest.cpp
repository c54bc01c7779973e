// The handles of the selection box and the five drags: where the cells are, what a press starts,
// the snapping and limits of each drag and what is applied at the release.

#include "document/entityClass.h"
#include "edit/selectionTransform.h"
#include "toolBench.h"
#include "tools/brushHandles.h"
#include "tools/brushSelector.h"

#include <gtest/gtest.h>

namespace {

// Presses and drags the handles around a selected brush in the top, front and side views and
// checks cells, cursors, snapping, limits and the final boxes. The brush selector shows one kind
// of handle at a time, so the scale, rotate, skew and bevel drags first click their way to the
// kind they need and then press just outside the box. The cast here is unchecked: the brush
// selector must be the current tool.
auto& brushTool(toolBench& b) {
    return static_cast<brushSelector&>(b.current());
}

// Selects the brush under (u, v) of the view and shows the handles of `kind`.
void selectWithHandles(toolBench& b, pos& view, float u, float v, handleKind kind) {
    // On an unselected brush the first click picks it and later ones cycle the kinds; the loop
    // ends only if (u, v) lies inside the selection's box.
    b.click(view, u, v);
    while (brushTool(b).kind != kind)
        b.click(view, u, v);
}

} // namespace

TEST(brushHandles, theCellsAreEightPixelsAroundTheBox) {
    // The cells follow a raster of 8 pixels shifted by 4, so they need not touch the box: here
    // they are 92..99, 148..155 and 204..211. The rows try both ends of each.
    const std::array<int32_t, 4> box{100, 100, 200, 200};
    struct row {
        int x;
        bool left, right, middle;
    } rows[] = {
        {91, false, false, false},  {92, true, false, false},   {99, true, false, false},
        {100, false, false, false}, {147, false, false, false}, {148, false, false, true},
        {155, false, false, true},  {156, false, false, false}, {203, false, false, false},
        {204, false, true, false},  {211, false, true, false},  {212, false, false, false},
    };
    for (const row& r : rows) {
        const handleCells c = cellsAt(r.x, 150, box);
        EXPECT_EQ(c.left, r.left) << r.x;
        EXPECT_EQ(c.right, r.right) << r.x;
        EXPECT_EQ(c.middleX, r.middle) << r.x;
    }
}

TEST(brushHandles, anEdgeMiddleIsAHandleForScaleAndSkewButAClickForRotate) {
    toolBench b("");
    const vec3 mins{0, 0, 0};
    const vec3 maxs{64, 64, 64};
    // The top middle of the box 0..64: pixel (232, 80).
    const handleGrab scale = grabHandle(*b.top, 232, 80, mins, maxs, handleKind::scale, false);
    EXPECT_TRUE(scale.hit);
    EXPECT_EQ(scale.mode, handleMode::scale);
    EXPECT_EQ(scale.flagU, 0);
    const handleGrab skew = grabHandle(*b.top, 232, 80, mins, maxs, handleKind::skewBevel, false);
    EXPECT_EQ(skew.mode, handleMode::skew);
    // For a skew this field holds a marker in place of a fixed side's coordinate.
    EXPECT_EQ(skew.fixedU, SKEW_MARKER);
    EXPECT_FALSE(grabHandle(*b.top, 232, 80, mins, maxs, handleKind::rotate, false).hit);
}

TEST(brushHandles, theHandleCursorsFollowTheKind) {
    toolBench b("");
    const vec3 mins{0, 0, 0};
    const vec3 maxs{64, 64, 64};
    struct row {
        int x, y;
        handleKind kind;
        toolCursor shape;
    } rows[] = {
        {196, 82, handleKind::scale, toolCursor::sizeNWSE}, // top left
        {270, 82, handleKind::scale, toolCursor::sizeNESW}, // top right
        {232, 82, handleKind::scale, toolCursor::sizeNS},   // top middle
        {232, 82, handleKind::skewBevel, toolCursor::sizeWE},
        {196, 152, handleKind::rotate, toolCursor::rotate},
        {270, 152, handleKind::skewBevel, toolCursor::left},
    };
    for (const row& r : rows) {
        // No row expects the arrow, so a handle that leaves the cursor unset fails.
        toolCursor shape = toolCursor::arrow;
        EXPECT_TRUE(handleCursor(*b.top, r.x, r.y, mins, maxs, r.kind, shape));
        EXPECT_EQ(shape, r.shape) << r.x << ", " << r.y;
    }
}

TEST(brushHandles, aTranslatePressedNearTheMaximumPutsTheMaximumOnTheGrid) {
    // The grid is 64. Pressed at 80, nearer the maximum, 100 goes down to 64, an offset of -36;
    // pressed at 20, the minimum 0 is already on the grid.
    EXPECT_EQ(translateSnapOffset(0, 100, 80, 6), -36);
    EXPECT_EQ(translateSnapOffset(0, 100, 20, 6), 0);
    toolBench b(layerText("l", cuboidText(0, 0, 0, 100, 32, 32)));
    b.top->gridExpU = b.top->gridExpV = 6;
    // On u the maximum would reach 100 + 50 = 150 and snaps to 128, so the brush moves by 28 and
    // its minimum ends off the grid.
    b.drag(*b.top, 80, 8, 130, 8); // nearer the minimum on v: the minimum stays on the grid
    EXPECT_EQ(b.topWindow.status, "Translating: (28, 0)");
    EXPECT_EQ(boxOf(child(b.map(), 0)), "28 0 0 128 32 32");
    EXPECT_EQ(b.host.clicks, 1);
}

TEST(brushHandles, aTranslateMovesOnlyAlongTheAxesTheViewAllows) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 32, 32, 32)));
    b.top->moveMask = 2; // Y only
    b.drag(*b.top, 16, 16, 48, 48);
    EXPECT_EQ(boxOf(child(b.map(), 0)), "0 32 0 32 64 32");
}

TEST(brushHandles, aDragThatChangesNothingRecordsNothing) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 32, 32, 32)));
    b.drag(*b.top, 16, 16, 18, 17); // snaps back onto the same place
    EXPECT_EQ(b.map().getUndo().stepCount(), 0u);
    EXPECT_FALSE(b.map().isModified());
}

TEST(brushHandles, scalingStopsOneGridStepShortOfTheFixedSide) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 64, 64, 64)));
    selectWithHandles(b, *b.top, 32, 32, handleKind::scale);
    // 70 is 6 units past the right edge, inside the handle's cell. The side stops at 16, one step
    // from the fixed 0, giving 16 / 64 = 0.25.
    b.drag(*b.top, 70, 32, -50, 32); // the right middle dragged past the left side
    EXPECT_EQ(b.topWindow.status, "Scaling: (-16.0x-64.0), (0.25x1.00)");
    EXPECT_EQ(boxOf(child(b.map(), 0)), "0 0 0 16 64 64");
}

TEST(brushHandles, rotationSnapsToFifteenDegrees) {
    struct row {
        int angle, snapped;
    } rows[] = {{0, 0}, {7, 0}, {8, 15}, {22, 15}, {23, 30}, {352, 345}, {353, 360}};
    // Rounds to the nearest multiple and does not wrap: 353 gives 360, not 0.
    for (const row& r : rows)
        EXPECT_EQ(snapAngle(r.angle, 15), r.snapped) << r.angle;
    // Angles count clockwise: a pointer about 3 degrees above the u axis gives 357.
    EXPECT_EQ(pointerAngle(68, 4, 0, 0, 0), 357);
    EXPECT_EQ(pointerAngle(-4, 68, 0, 0, 0), 266);
    EXPECT_EQ(pointerAngle(5, 5, 5, 5, 123), 123); // on the pivot: the angle before
}

TEST(brushHandles, theSelectionTurnsWithThePointerInEveryView) {
    // A bar 64 long on the view's u axis and 16 on v, turned a quarter counter-clockwise (on the
    // screen) about its top-left corner: it stands 16 wide and 64 high above that corner.
    struct row {
        int u, v;
        std::string brush;
        std::string after;
    } rows[] = {
        {0, 1, cuboidText(0, 0, 0, 64, 16, 16), "0 16 0 16 80 16"},
        {0, 2, cuboidText(0, 0, 0, 64, 16, 16), "0 0 16 16 16 80"},
        {1, 2, cuboidText(0, 0, 0, 16, 64, 16), "0 0 16 16 16 80"},
    };
    for (const row& r : rows) {
        toolBench b(layerText("l", r.brush));
        pos& view = r.u == 0 ? (r.v == 1 ? *b.top : *b.front) : *b.side;
        selectWithHandles(b, view, 32, 8, handleKind::rotate);
        // Seen from the pivot at (0, 16) the drag runs from (68, 4) to (-4, 68), the angles 357
        // and 266 of the test above. That is a turn of 269, which snaps to 270.
        b.drag(view, 68, 20, -4, 84);
        EXPECT_EQ((r.u == 0 ? (r.v == 1 ? b.topWindow : b.frontWindow) : b.sideWindow).status,
                  "Rotating: 270");
        EXPECT_EQ(boxOf(child(b.map(), 0)), r.after) << r.u << r.v;
    }
}

TEST(brushHandles, aSkewShiftsTheGrabbedEdge) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 64, 64, 64)));
    selectWithHandles(b, *b.top, 32, 32, handleKind::skewBevel);
    // The press at v 70 grabs the top edge, which moves by 16 while the bottom edge stays, so the
    // box grows to 80 on X only.
    b.drag(*b.top, 32, 70, 48, 70);
    EXPECT_EQ(b.topWindow.status, "Skewing: 16");
    EXPECT_EQ(boxOf(child(b.map(), 0)), "0 0 0 80 64 64");
}

TEST(brushHandles, aBevelPushedOntoTheFarSideLeavesTheWedgeThePreviewShowed) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 64, 64, 64)));
    selectWithHandles(b, *b.top, 32, 32, handleKind::skewBevel);
    b.drag(*b.top, -4, -2, 32, -2);
    EXPECT_EQ(b.topWindow.status, "Bevelling: 32");
    EXPECT_EQ(child(b.map(), 0).getNumFaces(), 6);
    // The first bevel kept the bounding box, so the same point grabs the same corner again. Pushed
    // to the far side, one face shrinks to nothing and 5 are left.
    b.drag(*b.top, -4, -2, 200, -2);
    EXPECT_EQ(child(b.map(), 0).getNumFaces(), 5);
    EXPECT_EQ(boxOf(child(b.map(), 0)), "0 0 0 64 64 64");
    EXPECT_TRUE(b.host.vertexQuestions.empty());
}

TEST(brushHandles, aBevelThatBendsAFaceAsksAndUndoLeavesTheMapAsItWas) {
    // A box turned 45 degrees about z: bevelled from the front, its upright faces twist.
    toolBench b(layerText("l", cuboidText(-32, -32, 0, 32, 32, 64)));
    b.click(*b.top, 0, 0);
    ASSERT_TRUE(rotateSelection(b.map(), 2, 45, {0, 0, 0}));
    // Taken after the rotation: taking back the bevel must leave the turned box, not the upright
    // one.
    const std::string before = b.text();
    selectWithHandles(b, *b.front, 0, 32, handleKind::skewBevel);
    vec3 mins;
    vec3 maxs;
    ASSERT_TRUE(selectionBounds(b.map(), mins, maxs));
    const auto r = b.front->screenRect(mins, maxs);
    // The top-left corner cell.
    const int x = (r[0] >> 3) * 8 - 4;
    const int y = (r[1] >> 3) * 8 - 4;
    b.host.vertexAnswers.push_back(103);
    b.current().mouseDown(*b.front, x, y, 1);
    b.current().mouseMove(*b.front, x + 20, y, 1, false);
    b.current().mouseMove(*b.front, x + 40, y, 1, false);
    b.current().mouseUp(*b.front, x + 40, y, 1);
    ASSERT_EQ(b.host.vertexQuestions.size(), 1u);
    EXPECT_EQ(b.host.vertexQuestions[0], illegalVertexDialog::pointOffPlane);
    EXPECT_EQ(b.text(), before);
    EXPECT_EQ(b.selectionCount(), 0u);
}

TEST(brushHandles, aResultBeyondTheReadersRangeIsRefused) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 64, 64, 64)));
    const std::string before = b.text();
    b.click(*b.top, 32, 32);
    b.current().cancel(*b.top);
    // One coordinate out of range refuses the whole scaling, and the map keeps its text.
    EXPECT_FALSE(scaleSelectionToBox(b.map(), {0, 0, 0}, {1e8f, 64, 64}));
    EXPECT_EQ(b.prompts.countCaption("Cannot continue"), 1u);
    EXPECT_EQ(b.text(), before);
}
