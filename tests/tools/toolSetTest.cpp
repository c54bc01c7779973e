// The tool list, the switch between tools (which button-up is swallowed, which views draw again)
// and the commands that choose tools.

#include "toolBench.h"

#include <gtest/gtest.h>

namespace {

// Puts toolSet through tool switches and tool commands on a small map and reads the outcome back
// from the bench. Every case builds its own toolBench, whose constructor has already called
// start(), so the brush selector is current before the first step. A switch shows up in the
// current tool's index, the context's flag for swallowing a release, the fake host's records and
// the windows' redraw counters. Bare numbers in the expectations are tool indices: 0 the entity
// selector, 1 the brush selector, 12 the touch-up tool.
const std::string ONE_BRUSH = layerText("l", cuboidText(0, 0, 0, 64, 64, 64));

int index(const toolBench& b) {
    return b.tools->indexOf(b.tools->current());
}

} // namespace

TEST(toolSet, listsTheSeventeenToolsInOrderAndStartsWithTheBrushSelector) {
    toolBench b(ONE_BRUSH);
    for (int i = 0; i < TOOL_COUNT; ++i)
        EXPECT_EQ(b.tools->at(i).caption(), toolCaption(i)) << i;
    EXPECT_EQ(index(b), static_cast<int>(toolIndex::brushSelector));
    EXPECT_EQ(b.host.toolChanges.back(), 1);
    // Every tool can be chosen from the list, the camera positioner and the path layer too.
    for (int i = 0; i < TOOL_COUNT; ++i) {
        EXPECT_TRUE(b.tools->available(i));
        b.tools->choose(i, b.top);
        EXPECT_EQ(index(b), i);
    }
}

TEST(toolSet, aSwitchWithAButtonDownSwallowsTheNextReleaseUnlessQuiet) {
    struct row {
        bool held;
        bool quiet;
        // The release belongs to a press the old tool received. Without the flag the new tool
        // would get a mouseUp with no mouseDown before it; toolBench::up shows how a view consumes
        // the flag.
        bool swallowed;
    } rows[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const row& r : rows) {
        toolBench b(ONE_BRUSH);
        b.host.buttonHeld = r.held;
        b.tools->setTool(&b.at(toolIndex::entitySelector), r.quiet);
        EXPECT_EQ(b.context.ignoreNextButtonUp(), r.swallowed) << r.held << r.quiet;
    }
}

TEST(toolSet, aSwitchDrawsTheMapAgainOnlyWhenTheNewToolNeedsIt) {
    struct row {
        toolIndex from;
        toolIndex to;
        bool mapDrawn;
    } rows[] = {
        // Brush centres go or come.
        {toolIndex::handleTool, toolIndex::brushSelector, true},
        {toolIndex::brushSelector, toolIndex::handleTool, true},
        // Entity boxes change from grey to their class colours.
        {toolIndex::brushSelector, toolIndex::entitySelector, true},
        // Only the overlays change.
        {toolIndex::partialSelector, toolIndex::fullSelector, false},
        {toolIndex::brushSelector, toolIndex::createCube, false},
        {toolIndex::entitySelector, toolIndex::entityFullSelector, false},
    };
    for (const row& r : rows) {
        toolBench b(ONE_BRUSH);
        b.tools->setTool(&b.at(r.from));
        // start() and the first setTool may have asked for redraws too, so the counters are
        // cleared here and count the second switch alone.
        b.topWindow.invalidations = b.topWindow.selectionInvalidations = 0;
        b.tools->setTool(&b.at(r.to));
        EXPECT_EQ(b.topWindow.invalidations, r.mapDrawn ? 1 : 0)
            << static_cast<int>(r.from) << " -> " << static_cast<int>(r.to);
        // A switch asks for one kind of redraw, never both: the whole map or just the selection
        // overlay.
        EXPECT_EQ(b.topWindow.selectionInvalidations, r.mapDrawn ? 0 : 1);
    }
}

TEST(toolSet, tabGoesFromEntityToBrushToTouchUpAndBackAndFromAnyOtherToolToEntity) {
    toolBench b(ONE_BRUSH);
    // Starting from 1, five steps go once round the ring of three and two steps into the next
    // round, which proves that it wraps.
    const int expected[] = {12, 0, 1, 12, 0};
    b.tools->setTool(&b.at(toolIndex::brushSelector));
    for (int e : expected) {
        b.tools->command(toolCommand::next, b.top);
        EXPECT_EQ(index(b), e);
    }
    b.tools->command(toolCommand::createColumn, b.top);
    b.tools->command(toolCommand::next, b.top);
    EXPECT_EQ(index(b), 0);
}

TEST(toolSet, modeCommandsClearTheSelectionUnlessTheirToolIsCurrent) {
    toolBench b(ONE_BRUSH);
    // (32, 32) is the middle of the cube's 0 to 64 footprint in the top view.
    b.click(*b.top, 32, 32);
    ASSERT_EQ(b.selectionCount(), 1u);
    b.tools->command(toolCommand::brush, b.top); // already current: nothing at all
    EXPECT_EQ(b.selectionCount(), 1u);
    b.tools->command(toolCommand::entity, b.top);
    EXPECT_EQ(b.selectionCount(), 0u);
    EXPECT_EQ(index(b), 0);
}

TEST(toolSet, anAreaSelectorChosenFromTheMenuReturnsToTheToolBeforeIt) {
    toolBench b(ONE_BRUSH);
    b.tools->command(toolCommand::selectFull, b.top);
    EXPECT_EQ(index(b), static_cast<int>(toolIndex::fullSelector));
    // The band leaves 8 units around the 0 to 64 footprint, so the brush lies wholly inside it.
    b.drag(*b.top, -8, -8, 72, 72);
    EXPECT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(index(b), static_cast<int>(toolIndex::brushSelector));
}

TEST(toolSet, aCreationToolCancelledByEscapeOrTheRightButtonGivesTheBrushSelector) {
    toolBench b(ONE_BRUSH);
    b.tools->command(toolCommand::createWedge, b.top);
    b.current().cancel(*b.top);
    EXPECT_EQ(index(b), 1);
    b.tools->command(toolCommand::createWedge, b.top);
    // Only the press is sent: the right button cancels on its way down, without waiting for the
    // release.
    b.down(*b.top, 0, 0, 2);
    EXPECT_EQ(index(b), 1);
}

TEST(toolSet, aClosingViewCancelsTheDragUnderWayInIt) {
    toolBench b(ONE_BRUSH);
    b.tools->command(toolCommand::createCube, b.top);
    b.down(*b.top, 0, 0);
    b.move(*b.top, 32, 32);
    ASSERT_TRUE(b.current().dragsIn(*b.top));
    b.tools->viewClosing(*b.front); // another view: nothing
    EXPECT_TRUE(b.current().dragsIn(*b.top));
    b.tools->viewClosing(*b.top);
    EXPECT_EQ(index(b), 1);
    // Cancelling must also give up the mouse capture taken for the drag.
    EXPECT_FALSE(b.host.captured);
}
