// The creation tools, Insert, the clipboard, entities placed by key, and undo after every
// operation a tool makes.

#include "document/entityClass.h"
#include "edit/mapCheck.h"
#include "toolBench.h"
#include "tools/createTools.h"
#include "tools/entitySelector.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the creation and insertion paths of the tools on a bench that holds a map, its views and
// a fake host, then compares boxes, selection, prompts and undo steps. Drags and clicks are given
// in map units, but insertPrimitive and insertEntityAtPixel take pixels, hence b.x and b.y. New
// entities go to the end of the first layer, where this helper finds them; that layer must not be
// empty. The last test puts a table of operations through one check.
entity& lastOfLayer(mapEntity& doc) {
    return *doc.getEntityList().first()->getEntityList().last();
}

} // namespace

TEST(createTools, aDraggedCuboidLiesOnTheGridTwoDepthStepsDeepAndIsSelected) {
    toolBench b(layerText("l", ""));
    b.tools->command(toolCommand::createCube, b.top);
    // On the grid of 16, (3, 5) snaps to (0, 0) and (61, -29) to (64, -32). The status keeps the
    // drag's sign, while the box lists its minimum first.
    b.drag(*b.top, 3, 5, 61, -29);
    EXPECT_EQ(b.topWindow.status, "Cube created - size:(64 -32 32)");
    entity& made = lastOfLayer(b.map());
    EXPECT_EQ(boxOf(made), "0 -32 0 64 0 32");
    EXPECT_EQ(toolNow(b), 1);
    ASSERT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.selected(), &made);
    EXPECT_TRUE(b.map().isModified());
    // No current texture: the faces are named BADTEXT.
    EXPECT_EQ(made.getBrush().faceAt(0)->name, "BADTEXT");
}

TEST(createTools, aClickMakesABrushOneUnitWide) {
    toolBench b(layerText("l", ""));
    b.tools->command(toolCommand::createCube, b.top);
    // Both extents are zero here; each is raised to 1, and the depth stays 32.
    b.click(*b.top, 0, 0);
    EXPECT_EQ(boxOf(lastOfLayer(b.map())), "0 0 0 1 1 32");
}

TEST(createTools, shiftCutsTheLongerSideKeepingTheDirection) {
    struct row {
        float du, dv;
        std::string box;
    } rows[] = {{40, -10, "0 -10 0 10 0 32"}, {-10, 40, "-10 0 0 0 10 32"}};
    for (const row& r : rows) {
        toolBench b(layerText("l", ""));
        // Off because 10 is no multiple of 16. Of (40, -10) the longer side is cut to 10 and each
        // side keeps its sign, giving (10, -10).
        b.map().viewFlags &= static_cast<uint8_t>(~viewFlag::snap);
        b.host.shift = true;
        b.tools->command(toolCommand::createCube, b.top);
        b.drag(*b.top, 0, 0, r.du, r.dv);
        EXPECT_EQ(boxOf(lastOfLayer(b.map())), r.box);
    }
}

TEST(createTools, theSidesFieldIsCorrectedToThreeToThirty) {
    struct row {
        const char* text;
        int sides;
        const char* shown;
    } rows[] = {{"", 3, "3"},  {"45", 30, "30"}, {"-5", 30, "30"}, {"2", 3, "3"},
                {"7", 7, "7"}, {"abc", 3, "3"},  {"30", 30, "30"}};
    for (const row& r : rows) {
        fakeToolHost host;
        host.sides = r.text;
        // The corrected number is also written back to the field. -5 ends at the upper limit of
        // 30, not at 3.
        EXPECT_EQ(sidesSetting(host), r.sides) << r.text;
        EXPECT_EQ(host.sides, r.shown) << r.text;
    }
    toolBench b(layerText("l", ""));
    b.host.sides = "";
    b.tools->command(toolCommand::createColumn, b.top);
    b.drag(*b.top, 0, 0, 64, 64);
    EXPECT_EQ(b.topWindow.status, "Column created - size:(64 64 32), 3 sides");
    EXPECT_EQ(lastOfLayer(b.map()).getNumFaces(), 5);
    EXPECT_EQ(b.host.sides, "3");
}

TEST(createTools, spheresAndHemispheresStayWithinThirtyTwoFaces) {
    struct row {
        uint16_t command;
        const char* sides;
        bool made;
        const char* refusal;
    } rows[] = {
        {toolCommand::createSphere, "9", false, "Cannot create spheres with more than 8 faces"},
        {toolCommand::createSphere, "8", true, ""},
        {toolCommand::createHemisphere, "8", false,
         "Cannot create hemispheres with more than 7 faces"},
        {toolCommand::createHemisphere, "7", true, ""},
    };
    for (const row& r : rows) {
        toolBench b(layerText("l", ""));
        b.host.sides = r.sides;
        b.tools->command(r.command, b.top);
        // Taken between command and drag: a refused shape must leave this tool current, a created
        // one hands over to tool 1.
        const int creating = toolNow(b);
        b.drag(*b.top, 0, 0, 64, 64);
        const std::size_t count = b.map().getEntityList().first()->getEntityList().count();
        EXPECT_EQ(count, r.made ? 1u : 0u) << r.sides;
        if (r.made) {
            EXPECT_EQ(toolNow(b), 1);
        } else {
            EXPECT_EQ(b.prompts.textsWithCaption("Cannot continue"),
                      std::vector<std::string>{r.refusal});
            EXPECT_EQ(toolNow(b), creating); // the tool stays
        }
    }
}

TEST(createTools, theDepthExtentComesFromTheOtherViews) {
    toolBench b(layerText("l", ""));
    // The front view shows z: its centre gives the depth start, its grid the depth step.
    b.front->originV = 250; // centre 100
    // Exponent 5 means a step of 32, so two steps make z run from 100 to 164. The start is not
    // rounded to the grid.
    b.front->gridExpV = 5;
    b.tools->command(toolCommand::createCube, b.top);
    b.drag(*b.top, 0, 0, 32, 32);
    EXPECT_EQ(boxOf(lastOfLayer(b.map())), "0 0 100 32 32 164");
}

TEST(createTools, theLayerQuestionsNoCreatesNothing) {
    toolBench b("{\n\"classname\" \"layer\"\n\"XMPentityname\" \"h\"\n\"XMPstate\" \"1\"\n}\n");
    b.tools->command(toolCommand::createWedge, b.top);
    // No answer is queued, and that counts as a no. Unlike a refused sphere, this still brings
    // back tool 1.
    b.drag(*b.top, 0, 0, 32, 32);
    EXPECT_EQ(b.prompts.countCaption("Continue?"), 1u);
    EXPECT_EQ(b.map().getEntityList().first()->getEntityList().count(), 0u);
    EXPECT_EQ(toolNow(b), 1);
}

TEST(brushSelector, insertMakesACubeOfTwoDepthStepsAroundThePointer) {
    toolBench b(layerText("l", ""));
    // The pointer becomes the centre without snapping: 40 - 16 = 24 and 40 + 16 = 56, neither on
    // the grid of 16.
    b.current().insertPrimitive(*b.top, b.x(*b.top, 40), b.y(*b.top, 40));
    EXPECT_EQ(boxOf(lastOfLayer(b.map())), "24 24 -16 56 56 16");
    EXPECT_EQ(b.selected(), &lastOfLayer(b.map()));
}

TEST(tool, insertEntityAtSnapsTheClassBoxCornerToTheGrid) {
    toolBench b(layerText("l", ""));
    b.top->gridExpU = b.top->gridExpV = 6;
    auto e = std::make_unique<entity>();
    e->setKey("classname", "info_player_start"); // box -16 -16 -24 .. 16 16 32
    entity* placed = b.current().insertEntityAt(*b.top, {10, 10, 0}, std::move(e));
    ASSERT_TRUE(placed);
    // The box corner is snapped, not the origin: 10 - 16 = -6 goes to 0 on the grid of 64, and
    // adding 16 back gives 16.
    EXPECT_EQ(placed->origin[0], 16);
    EXPECT_EQ(placed->origin[1], 16);
    EXPECT_EQ(*placed->getKey("XMPcindralflags"), "0");
    EXPECT_EQ(b.selected(), placed);
}

TEST(tool, aBoundLightTakesItsClassDefaultFlagsAndTheLayerQuestionCanRefuseIt) {
    toolBench b(layerText("l", ""));
    entity light;
    light.setKey("classname", "light");
    b.tools->setTool(&b.at(toolIndex::entitySelector));
    // The light is only a pattern, copied again below, so this call must not consume it. It has no
    // flags key; the 2 comes from its class.
    b.current().insertEntityAtPixel(*b.top, b.x(*b.top, 40), b.y(*b.top, 40), light);
    EXPECT_EQ(*lastOfLayer(b.map()).getKey("XMPcindralflags"), "2");
    EXPECT_EQ(lastOfLayer(b.map()).getClass()->getName(), "light");

    toolBench hidden(
        "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"h\"\n\"XMPstate\" \"1\"\n}\n");
    // A refusal returns null and records no step; an empty one would make the next undo do nothing
    // visible.
    EXPECT_FALSE(hidden.current().insertEntityAt(*hidden.top, {0, 0, 0}, light.copy()));
    EXPECT_EQ(hidden.prompts.countCaption("Continue?"), 1u);
    EXPECT_EQ(hidden.map().getUndo().stepCount(), 0u);
}

TEST(entitySelector, insertPlacesTheDefaultEntityOrSaysWhyNot) {
    toolBench b(layerText("l", ""));
    b.tools->setTool(&b.at(toolIndex::entitySelector));
    // No default entity is named yet, so this call only prompts.
    b.current().insertPrimitive(*b.top, 200, 150);
    EXPECT_EQ(b.prompts.countCaption("Cannot continue"), 1u);
    b.host.defaultEntityName = "light";
    b.current().insertPrimitive(*b.top, 200, 150);
    EXPECT_EQ(*lastOfLayer(b.map()).getKey("classname"), "light");
}

TEST(selector, pastingTwiceMakesTwoCopiesCentredOnTheViewAndCopyingNothingKeepsTheClipboard) {
    toolBench b(layerText("l", cuboidText(64, 64, 0, 96, 96, 32)));
    b.click(*b.top, 80, 80);
    b.current().copy(*b.top);
    b.map().getSelection().clear();
    b.current().copy(*b.top); // nothing selected: the clipboard stays
    // The cube from 64..96 is moved until its centre meets the view's. The second paste gets no
    // offset and covers the first.
    b.current().paste(*b.top);
    b.current().paste(*b.top);
    mapEntity& m = b.map();
    ASSERT_EQ(m.getEntityList().first()->getEntityList().count(), 3u);
    // The view's centre is (0, 0), the depth centre 0.
    EXPECT_EQ(boxOf(child(m, 1)), "-16 -16 -16 16 16 16");
    EXPECT_EQ(boxOf(child(m, 2)), "-16 -16 -16 16 16 16");
    ASSERT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.selected(), &child(m, 2));
    // Copying and clearing the selection record no step.
    EXPECT_EQ(m.getUndo().stepCount(), 2u);
}

TEST(tools, everyOperationIsOneStepThatUndoTakesBack) {
    // The first block starts at z -8, 8 units inside the floor, so that subtract has something to
    // cut.
    const std::string map =
        layerText("l", cuboidText(-128, -128, -16, 128, 128, 0) + cuboidText(0, 0, -8, 32, 32, 32) +
                           cuboidText(64, 0, 0, 96, 32, 32) +
                           "{\n\"classname\" \"light\"\n\"origin\" \"-64 -64 16\"\n}\n");
    using operation = std::function<void(toolBench&)>;
    auto selectTwo = [](toolBench& b) {
        b.click(*b.top, 16, 16);
        b.host.control = true;
        b.click(*b.top, 80, 16);
        b.host.control = false;
    };
    struct row {
        const char* name;
        operation op;
        operation setup = nullptr;
    } rows[] = {
        {"translate", [](toolBench& b) { b.drag(*b.top, 16, 16, 48, 48); }},
        {"create",
         [](toolBench& b) {
             b.tools->command(toolCommand::createPyramid, b.top);
             b.drag(*b.top, -96, -96, -64, -64);
         }},
        {"insert", [](toolBench& b) { b.current().insertPrimitive(*b.top, 100, 100); }},
        {"clear",
         [](toolBench& b) {
             // The click belongs to the operation, so selecting must not add an undo step of its
             // own.
             b.click(*b.top, 16, 16);
             b.current().deleteSelection(*b.top);
         }},
        {"cut",
         [](toolBench& b) {
             b.click(*b.top, 16, 16);
             b.current().cut(*b.top);
         }},
        {"paste",
         [](toolBench& b) {
             b.click(*b.top, 16, 16);
             b.current().copy(*b.top);
             b.current().paste(*b.top);
         }},
        {"group",
         [&](toolBench& b) {
             selectTwo(b);
             b.current().group(*b.top);
         }},
        {"subtract",
         [](toolBench& b) {
             b.click(*b.top, 16, 16);
             b.current().csgSubtract(*b.top);
         }},
        {"hollow",
         [](toolBench& b) {
             b.click(*b.top, 16, 16);
             // Queued before the call, since hollow asks for it while running.
             b.host.hollowAnswers.push_back(4);
             b.current().hollow(*b.top);
         }},
        {"entity move",
         [](toolBench& b) {
             b.tools->setTool(&b.at(toolIndex::entitySelector));
             b.drag(*b.top, -64, -64, 0, 0);
         }},
        {"class",
         [](toolBench& b) {
             b.tools->setTool(&b.at(toolIndex::entitySelector));
             b.click(*b.top, -64, -64);
             // Choice 0 must be a class other than light, or the text would not change.
             b.current().classChosen(*b.top, 0);
         }},
    };
    for (const row& r : rows) {
        toolBench b(map);
        if (r.setup)
            r.setup(b);
        const std::string before = b.text();
        const std::size_t steps = b.map().getUndo().stepCount();
        r.op(b);
        EXPECT_EQ(b.map().getUndo().stepCount(), steps + 1) << r.name;
        // The changed text rules out an operation that records a step but does nothing; the last
        // check wants the undone map equal character for character.
        EXPECT_NE(b.text(), before) << r.name;
        EXPECT_TRUE(b.map().undoStep()) << r.name;
        EXPECT_EQ(b.text(), before) << r.name;
    }
}
