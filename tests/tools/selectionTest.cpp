// Picking and selecting: the brush under the pointer nearest the viewer, Shift for the one below,
// Control to add or remove, smart selection, rubber bands, the entity selector, Group, Ungroup and
// the Properties flow.

#include "document/entityClass.h"
#include "toolBench.h"
#include "tools/brushSelector.h"
#include "tools/picking.h"

#include <gtest/gtest.h>

namespace {

// Three stacked cuboids over one spot: floor (top 16), block (top 48), cap (top 80).
const std::string STACK =
    layerText("l", cuboidText(-128, -128, 0, 128, 128, 16) + cuboidText(0, 0, 16, 32, 32, 48) +
                       cuboidText(8, 8, 48, 24, 24, 80));

} // namespace

TEST(picking, anEdgeCountsWhenTheRayMeetsItsHalfOpenSpan) {
    // A diamond: the rays through its top and bottom vertices meet two edges there, counted once.
    const std::vector<outlinePoint> diamond{{0, -10}, {10, 0}, {0, 10}, {-10, 0}};
    struct row {
        int32_t u, v;
        bool inside;
    } rows[] = {
        {0, 0, true},   {0, 9, true},   {0, 11, false}, {-9, 0, true},
        {10, 0, false}, {5, -6, false}, {-5, 4, true},  {11, 0, false},
    };
    for (const row& r : rows)
        EXPECT_EQ(insideOutline(diamond, r.u, r.v), r.inside) << r.u << ", " << r.v;
}

TEST(brushSelector, aClickPicksTheTopBrushAndShiftTheNextOneBelow) {
    toolBench b(STACK);
    b.click(*b.top, 16, 16);
    ASSERT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.selected(), &child(b.map(), 2));
    EXPECT_EQ(b.topWindow.status, "Selected Brush: Unnamed");
    b.host.shift = true;
    b.click(*b.top, 16, 16);
    EXPECT_EQ(b.selected(), &child(b.map(), 1));
    b.click(*b.top, 16, 16);
    EXPECT_EQ(b.selected(), &child(b.map(), 0));
    EXPECT_EQ(b.selectionCount(), 1u);
}

TEST(brushSelector, controlAddsAndRemovesWithoutMovingTheRest) {
    toolBench b(STACK);
    b.click(*b.top, 16, 16);
    b.host.control = true;
    b.click(*b.top, 100, 100); // the floor
    EXPECT_EQ(b.selectionCount(), 2u);
    b.click(*b.top, 16, 16); // the cap again: removed
    ASSERT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.selected(), &child(b.map(), 0));
}

TEST(brushSelector, smartSelectionPassesOverBrushesAsLargeAsTheView) {
    // A room larger than the view around a small brush lying lower than the room's top.
    const std::string room = layerText("l", cuboidText(-512, -512, 0, 512, 512, 256) +
                                                cuboidText(-16, -16, 0, 16, 16, 32));
    for (bool smart : {false, true}) {
        toolBench b(room);
        b.host.smart = smart;
        b.click(*b.top, 0, 0);
        EXPECT_EQ(b.selected(), &child(b.map(), smart ? 1 : 0)) << smart;
        // Nothing small under the pointer: the room after all.
        b.map().getSelection().clear();
        b.click(*b.top, 100, 100);
        EXPECT_EQ(b.selected(), &child(b.map(), 0)) << smart;
    }
}

TEST(brushSelector, aClickInsideTheBoxCyclesTheHandlesAndAPickDoesNot) {
    toolBench b(STACK);
    auto& brushes = static_cast<brushSelector&>(b.current());
    b.click(*b.top, 100, 100); // picks the floor
    EXPECT_EQ(brushes.kind, handleKind::scale);
    const handleKind expected[] = {handleKind::rotate, handleKind::skewBevel, handleKind::scale};
    for (handleKind k : expected) {
        b.topWindow.selectionInvalidations = 0;
        b.click(*b.top, 100, 100);
        EXPECT_EQ(brushes.kind, k);
        EXPECT_EQ(b.topWindow.selectionInvalidations, 1);
    }
    b.click(*b.top, 16, 16); // inside the floor's box, but the click does not pick: cycles
    EXPECT_EQ(brushes.kind, handleKind::rotate);
    b.host.control = true;
    b.click(*b.top, 16, 16); // picks the cap
    EXPECT_EQ(brushes.kind, handleKind::rotate);
}

TEST(brushSelector, aClickOnNothingHandsTheDragToTheAreaSelectors) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 32, 32, 32) + cuboidText(64, 0, 0, 96, 32, 32)));
    // Left: partial (touching brushes count); right: full (whole brushes only).
    b.down(*b.top, -16, -16);
    EXPECT_EQ(toolNow(b), static_cast<int>(toolIndex::partialSelector));
    b.move(*b.top, 76, 16); // snapped to 80
    EXPECT_EQ(b.topWindow.status, "(96x32)");
    b.up(*b.top, 76, 16);
    EXPECT_EQ(b.selectionCount(), 2u);
    EXPECT_EQ(toolNow(b), 1);
    b.drag(*b.top, -16, -16, 72, 48, 2);
    EXPECT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.selected(), &child(b.map(), 0));
    EXPECT_EQ(b.host.popups.size(), 0u);
}

TEST(areaSelectors, aBandReplacesTheSelectionEvenEmptyAndControlAdds) {
    toolBench b(layerText("l", cuboidText(0, 0, 0, 32, 32, 32) + cuboidText(64, 0, 0, 96, 32, 32)));
    b.click(*b.top, 16, 16);
    b.drag(*b.top, 150, 100, 120, 80); // catches nothing
    EXPECT_EQ(b.selectionCount(), 0u);
    b.click(*b.top, 16, 16);
    b.host.control = true;
    b.drag(*b.top, 60, -8, 100, 40, 2);
    EXPECT_EQ(b.selectionCount(), 2u);
}

TEST(areaSelectors, eachBandRuleCollectsItsOwn) {
    // Brush A 0..32 (centre 16), brush B 64..96, a light at (40, 16).
    const std::string map =
        layerText("l", cuboidText(0, 0, 0, 32, 32, 32) + cuboidText(64, 0, 0, 96, 32, 32) +
                           "{\n\"classname\" \"light\"\n\"origin\" \"40 16 16\"\n}\n");
    struct row {
        toolIndex tool;
        bool shift;
        int umin, umax;
        std::size_t caught;
    } rows[] = {
        {toolIndex::partialSelector, false, 24, 72, 2}, // both cut
        {toolIndex::partialSelector, false, 32, 64, 0}, // touching only
        {toolIndex::partialSelector, true, 24, 72, 3},  // and the light
        {toolIndex::fullSelector, false, -8, 72, 1},
        {toolIndex::multiHandleSelector, false, 8, 88, 2},
        {toolIndex::multiHandleSelector, false, 20, 88, 1},
        {toolIndex::entityFullSelector, false, -100, 100, 1},
    };
    for (const row& r : rows) {
        toolBench b(map);
        b.host.shift = r.shift;
        b.map().viewFlags &= static_cast<uint8_t>(~viewFlag::snap);
        b.tools->setTool(&b.at(r.tool));
        b.drag(*b.top, static_cast<float>(r.umin), -64, static_cast<float>(r.umax), 64);
        EXPECT_EQ(b.selectionCount(), r.caught) << static_cast<int>(r.tool) << " " << r.umin;
    }
}

TEST(brushSelector, groupAndUngroupAreOneStepEachAndUndoGivesTheMapBack) {
    toolBench b(STACK);
    const std::string before = b.text();
    b.click(*b.top, 100, 100);
    b.host.control = true;
    b.click(*b.top, 16, 16);
    b.current().group(*b.top);
    ASSERT_EQ(b.selectionCount(), 1u);
    entity* group = b.selected();
    EXPECT_EQ(*group->getKey("XMPentityname"), "groupFather");
    EXPECT_EQ(group->getEntityList().count(), 2u);
    EXPECT_EQ(b.map().getEntityList().first()->getEntityList().count(), 2u);
    const std::string grouped = b.text();
    // A click on a member picks the group.
    b.host.control = false;
    b.map().getSelection().clear();
    b.click(*b.top, 100, 100);
    EXPECT_EQ(b.selected(), group);
    EXPECT_EQ(b.topWindow.status, "Group, 2 Children, 2 immediate");
    b.current().ungroup(*b.top);
    EXPECT_EQ(b.selectionCount(), 0u);
    EXPECT_EQ(b.map().getEntityList().first()->getEntityList().count(), 3u);
    ASSERT_TRUE(b.map().undoStep());
    EXPECT_EQ(b.text(), grouped);
    ASSERT_TRUE(b.map().undoStep());
    EXPECT_EQ(b.text(), before);
}

TEST(entitySelector, picksByTheClassBoxAndMovesOnlyByHalfAGridStepOrMore) {
    toolBench b(layerText("l", "{\n\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n}\n"));
    b.tools->setTool(&b.at(toolIndex::entitySelector));
    const std::string before = b.text();
    b.drag(*b.top, 4, 4, 11, 4); // 7 units with grid 16: a click
    ASSERT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.text(), before);
    b.drag(*b.top, 4, 4, 12, 4); // 8 units: the box corner snaps to the grid
    ASSERT_EQ(b.selectionCount(), 1u);
    // The box's corner lands on the grid on both axes: (0, 0) for the box -8..8 around (8, 8).
    EXPECT_EQ(b.selected()->origin[0], 8);
    EXPECT_EQ(b.selected()->origin[1], 8);
    b.host.shift = true; // the origin itself snaps
    b.drag(*b.top, 8, 8, 30, 8);
    ASSERT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.selected()->origin[0], 32);
    ASSERT_TRUE(b.map().undoStep());
    ASSERT_TRUE(b.map().undoStep());
    EXPECT_EQ(b.text(), before);
}

TEST(entitySelector, hoverNamesTheEntityAndADoubleClickChangesItsClass) {
    toolBench b(layerText("l", "{\n\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n}\n"));
    b.tools->setTool(&b.at(toolIndex::entitySelector));
    b.move(*b.top, 2, 2, 0);
    EXPECT_EQ(b.host.cursor, toolCursor::entityHover);
    EXPECT_EQ(b.topWindow.status, "Unnamed, a light");
    int start = -1;
    for (std::size_t i = 0; i < b.classes.count(); ++i)
        if (b.classes.getClasses().itemAt(i)->getName() == "info_player_start")
            start = static_cast<int>(i);
    b.host.popupAnswers.push_back(CLASS_MENU_FIRST_ID + start);
    b.current().doubleClick(*b.top, b.x(*b.top, 2), b.y(*b.top, 2), 1);
    EXPECT_EQ(*child(b.map(), 0).getKey("classname"), "info_player_start");
    EXPECT_EQ(child(b.map(), 0).getClass()->getName(), "info_player_start");
}

TEST(entitySelector, theRightButtonOpensPropertiesOrAsksToGroupFirst) {
    toolBench b(layerText("l", "{\n\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n}\n"
                               "{\n\"classname\" \"light\"\n\"origin\" \"64 0 0\"\n}\n"));
    b.tools->setTool(&b.at(toolIndex::entitySelector));
    b.click(*b.top, 0, 0, 2);
    ASSERT_EQ(b.host.propertiesOf.size(), 1u);
    b.host.control = true;
    b.click(*b.top, 64, 0);
    b.prompts.answers.push_back(promptAnswer::yes);
    b.click(*b.top, 64, 0, 2);
    // The entity selector cannot group: the question, then the refusal.
    EXPECT_EQ(b.prompts.countCaption("Cindral asks"), 1u);
    EXPECT_EQ(b.prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{"Cannot group with this tool"});
    EXPECT_EQ(b.host.propertiesOf.size(), 1u);
}

TEST(brushSelector, theRightButtonOnABrushOpensTheContextMenuAndSendsItsChoice) {
    toolBench b(STACK);
    b.host.popupAnswers.push_back(51794);
    b.click(*b.top, 16, 16, 2);
    ASSERT_EQ(b.host.popups.size(), 1u);
    EXPECT_EQ(b.host.popups[0], toolPopup::brushMenu);
    EXPECT_EQ(b.host.commands, std::vector<uint16_t>{51794});
}

TEST(brushSelector, hiddenLayersAndHiddenEntitiesAreNeverPicked) {
    toolBench b("{\n\"classname\" \"layer\"\n\"XMPentityname\" \"h\"\n\"XMPstate\" \"1\"\n" +
                cuboidText(0, 0, 0, 32, 32, 32) + "}\n" + layerText("l", ""));
    b.click(*b.top, 16, 16);
    EXPECT_EQ(b.selectionCount(), 0u);
}
