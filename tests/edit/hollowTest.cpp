/*
 * Checks that a selected brush is turned into a shell of wall brushes, and that the width dialog
 * converts and accepts numbers properly. The geometry tests build a one-layer map from text,
 * select brushes, call hollowSelection and compare the bounds of the resulting children. The
 * dialog tests call the conversion functions without a map, and fakePrompts records messages so
 * that a refusal can be checked.
 */
#include "edit/hollow.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

using box = std::pair<vec3, vec3>;

// Keeps the child order, so comparing with a literal list also checks which face each wall was cut
// by.
std::vector<box> childBoxes(const entity& e) {
    std::vector<box> out;
    for (const entity* child : e.getEntityList())
        out.push_back({child->getBrush().mins, child->getBrush().maxs});
    return out;
}

TEST(hollow, wallsOf32InsideA128CubeInTheOrderOfItsFaces) {
    fakePrompts prompts;
    editMap m(worldspawnText(layerText("a", cuboidText(0, 0, 0, 128, 128, 128))));
    m.doc->selectOnly(&m.at(0, 0));
    ASSERT_TRUE(hollowSelection(*m.doc, 32));
    entity& shell = m.at(0, 0);
    EXPECT_EQ(m.doc->selectionItem(0), &shell);
    // The walls are cut in turn from what is left: the x walls span the full 128, the y walls x 32
    // to 96, the z walls 32 to 96 in both x and y, so no two overlap.
    EXPECT_EQ(shell.getNumFaces(), 0);
    // The cube's faces in file order are -x, +x, -y, +y, -z, +z; each cuts off one wall.
    EXPECT_EQ(childBoxes(shell), (std::vector<box>{
                                     {{0, 0, 0}, {32, 128, 128}},
                                     {{96, 0, 0}, {128, 128, 128}},
                                     {{32, 0, 0}, {96, 32, 128}},
                                     {{32, 96, 0}, {96, 128, 128}},
                                     {{32, 32, 0}, {96, 96, 32}},
                                     {{32, 32, 96}, {96, 96, 128}},
                                 }));
    for (const entity* wall : shell.getEntityList())
        EXPECT_EQ(wall->getNumFaces(), 6);
}

TEST(hollow, aNegativeWidthPutsTheWallsOutsideAndKeepsTheOldSolidAsTheSpace) {
    fakePrompts prompts;
    editMap m(worldspawnText(layerText("a", cuboidText(0, 0, 0, 128, 128, 128))));
    m.doc->selectOnly(&m.at(0, 0));
    ASSERT_TRUE(hollowSelection(*m.doc, -32));
    entity& shell = m.at(0, 0);
    EXPECT_EQ(m.doc->selectionItem(0), &shell);
    // The outer box grows to -32..160 on each axis, and the old 0..128 cube stays empty between
    // the walls.
    EXPECT_EQ(childBoxes(shell), (std::vector<box>{
                                     {{-32, -32, -32}, {0, 160, 160}},
                                     {{128, -32, -32}, {160, 160, 160}},
                                     {{0, -32, -32}, {128, 0, 160}},
                                     {{0, 128, -32}, {128, 160, 160}},
                                     {{0, 0, -32}, {128, 128, 0}},
                                     {{0, 0, 128}, {128, 128, 160}},
                                 }));
}

TEST(hollow, wallsThatLeaveNoSpaceAreRefused) {
    fakePrompts prompts;
    editMap m(worldspawnText(
        layerText("a", cuboidText(0, 0, 0, 128, 128, 128) + cuboidText(200, 0, 0, 400, 200, 200))));
    // The 200 cube is added first and would keep 200 - 2 * 64 = 72 units of space, but the 128
    // cube keeps none. One unfit brush refuses the whole selection, with no change and no undo
    // step.
    m.doc->getSelection().add(&m.at(0, 1));
    m.doc->getSelection().add(&m.at(0, 0));
    const std::string before = xmpText(*m.doc);
    EXPECT_FALSE(hollowSelection(*m.doc, 64));
    EXPECT_EQ(xmpText(*m.doc), before);
    EXPECT_EQ(m.doc->getUndo().stepCount(), 0u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Walls too wide for this brush");
    EXPECT_EQ(prompts.messages[0].caption, "Cannot continue");
}

TEST(hollow, theDialogsSliderAndWidthFollowEachOther) {
    // One slider step is 32 units from -256, so 10 gives 64. Back from -40, 216 / 32 = 6.75 rounds
    // to 7; text that is no number lands on 8, the position of width 0.
    EXPECT_EQ(hollowWidthForSlider(10), 64);
    EXPECT_EQ(hollowWidthForSlider(0), -256);
    EXPECT_EQ(hollowWidthForSlider(HOLLOW_SLIDER_START), HOLLOW_WIDTH_START);
    EXPECT_EQ(hollowSliderForWidth("-40"), 7);
    EXPECT_EQ(hollowSliderForWidth("64"), 10);
    EXPECT_EQ(hollowSliderForWidth("wide"), 8);
    EXPECT_EQ(hollowSliderForWidth("5000"), 16);
    EXPECT_EQ(hollowSliderForWidth("-5000"), 0);
}

TEST(hollow, okAcceptsOnlyAWholeWidthOtherThanZero) {
    struct acceptCase {
        const char* text;
        std::optional<int> width;
    };
    const acceptCase cases[] = {
        {"32", 32},
        {" -48 ", -48},
        {"0", std::nullopt},
        {"12.5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const acceptCase& c : cases) {
        fakePrompts prompts;
        EXPECT_EQ(acceptHollowWidth(c.text), c.width) << c.text;
        if (!c.width) {
            ASSERT_EQ(prompts.messages.size(), 1u) << c.text;
            EXPECT_EQ(prompts.messages[0].text,
                      "Wall width must be an integer, and not equal to 0");
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << c.text;
        }
    }
}

} // namespace
