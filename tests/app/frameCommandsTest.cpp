/*
 * Checks the frame's command tables and its pixel layout: which command a key press gives, which
 * texts the tools and tips show, and where windows, tray and status bar land. Each function gets
 * plain numbers and is judged by its return value, and the tests share nothing but the modifier
 * constants, so their order does not matter. Rectangles are compared exactly as x, y, width and
 * height, so a changed margin or rounding in the layout shows up here.
 */
#include "app/frameCommands.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr uint8_t S = keyMod::shift, C = keyMod::control, A = keyMod::alt;

TEST(FrameCommands, AcceleratorsFirstMatchAndExactModifiers) {
    struct row {
        uint16_t key;
        uint8_t mods;
        char character;
        uint16_t command;
    };
    const row rows[] = {
        {'Z', C, 0, cmd::undo},  // Undo, although the XZ view item shows Ctrl+Z
        {0x08, A, 0, cmd::undo}, // Alt+Backspace
        {'Z', C | S, 0, cmd::redo},
        {'Q', 0, 'q', 51766}, // centre and zoom, with or without Shift
        {'Q', S, 'Q', 51766},
        {'Q', C, 0, cmd::quarters},
        {'H', C, 0, 51793}, // Ctrl+H, J and K mirror along X, Y and Z as their items say
        {'J', C, 0, 51794},
        {'K', C, 0, 51795},
        {'G', 0, 'g', cmd::gridAndSnapToggle}, // the character g
        {'G', S, 'G', 0},                      // a capital G is not the character g
        {'G', C, 0, 51718},
        {'2', C, 0, cmd::newTopView},
        {'Y', C, 0, cmd::newSideView},
        {'S', C | S, 0, cmd::fileSaveAs},
        {'S', 0, 's', 51984},
        {0xBF, S, '?', 51757},
        {'X', A, 0, 0},
    };
    // A result of 0 means that no command matched. The modifiers decide between commands on one
    // key: S gives 51984 alone and fileSaveAs with Ctrl+Shift, while Alt+X finds nothing.
    for (const row& r : rows)
        EXPECT_EQ(findAccelerator(r.key, r.mods, r.character), r.command)
            << "key " << r.key << " mods " << int(r.mods);
    // No command is reachable only through the XZ item's hint.
    for (const accelerator& a : acceleratorTable())
        EXPECT_NE(a.command, cmd::newFrontView);
    // Shift alone leaves a key plain; a Control or Alt bit does not, even when Shift is down too.
    EXPECT_TRUE(isPlainKey(S));
    EXPECT_FALSE(isPlainKey(C));
    EXPECT_FALSE(isPlainKey(A | S));
}

TEST(FrameCommands, TooltipsTipsAndTools) {
    EXPECT_EQ(toolTipText(cmd::fileOpen), "Open map (Ctrl+O)");
    EXPECT_EQ(toolTipText(cmd::limitZ), "Limit Z axis movement");
    EXPECT_EQ(toolTipText(12345), "Undefined Tool Tip! Take pity on the beta-author.");
    // The sizes are asserted before the tables are indexed, so a shortened table ends the test
    // instead of being read past its end.
    ASSERT_EQ(tipsTable().size(), 26u);
    EXPECT_EQ(tipsTable()[10], "Hold down space and move the mouse to drag 2d maps");
    ASSERT_EQ(toolCaptions().size(), 17u);
    EXPECT_EQ(toolCaptions()[1], "Brush Selector");
    EXPECT_EQ(toolCaptions()[7], "Creating Hemiphere");
}

TEST(FrameCommands, Arrangements) {
    const int w = 1001, h = 700; // odd sizes: halves and thirds by integer division
    using K = arrangement;
    using V = arrangedWindow;
    EXPECT_EQ(arrangeRect(K::quarters, V::topView, w, h), (windowRect{0, 0, 500, 350}));
    EXPECT_EQ(arrangeRect(K::quarters, V::sideView, w, h), (windowRect{500, 0, 500, 350}));
    EXPECT_EQ(arrangeRect(K::quarters, V::otherView, w, h), (windowRect{0, 350, 500, 350}));
    EXPECT_EQ(arrangeRect(K::quarters, V::camera, w, h), (windowRect{500, 350, 500, 350}));
    EXPECT_EQ(arrangeRect(K::xyLarge, V::topView, w, h), (windowRect{0, 0, 500, 700}));
    // The column is cut in thirds: 700 / 3 = 233, so this pane starts at 233 and the camera at
    // 466. The remainder is not handed out, and the last pane ends at 699.
    EXPECT_EQ(arrangeRect(K::xyLarge, V::otherView, w, h), (windowRect{500, 233, 500, 233}));
    EXPECT_EQ(arrangeRect(K::xyLarge, V::camera, w, h), (windowRect{500, 466, 500, 233}));
    EXPECT_EQ(arrangeRect(K::large3D, V::topView, w, h), (windowRect{500, 0, 500, 233}));
    EXPECT_EQ(arrangeRect(K::large3D, V::camera, w, h), (windowRect{0, 0, 500, 700}));
    EXPECT_EQ(arrangedViewKind(0, 1), V::topView);
    EXPECT_EQ(arrangedViewKind(1, 0), V::otherView); // only X/Y counts as the top view here
    EXPECT_EQ(arrangedViewKind(1, 2), V::sideView);
    EXPECT_EQ(arrangedViewKind(0, 2), V::otherView);
    EXPECT_EQ(initialViewRect(1, w, h), (windowRect{500, 0, 500, 350}));
    EXPECT_EQ(initialViewRect(2, w, h), (windowRect{0, 350, 500, 350}));
}

TEST(FrameCommands, TrayAndViewBarLayout) {
    const frameLayout l = layoutFrame(1000, 800, 30, 60, false, false);
    // The tray takes the right 60 pixels and 3 more stay free beside it: 1000 - 60 - 3 = 937.
    EXPECT_EQ(l.mdiClient, (windowRect{0, 30, 937, 770}));
    EXPECT_EQ(l.layersButton, (windowRect{950, 35, 50, 18}));
    EXPECT_EQ(l.layerCombo, (windowRect{940, 55, 60, 106}));
    EXPECT_EQ(l.toolCombo, (windowRect{940, 80, 60, 250}));
    EXPECT_EQ(l.sidesEdit, (windowRect{950, 130, 50, 18}));
    // The lists are stacked without a gap: 155 + 565 = 720, where the template list starts. That
    // one ends at 780, above the 20 rows that hold the current texture's picture.
    EXPECT_EQ(l.textureList, (windowRect{940, 155, 60, 800 - 80 - 155}));
    EXPECT_EQ(l.templateList, (windowRect{940, 720, 60, 60}));
    const frameLayout big = layoutFrame(1000, 800, 0, 60, true, true);
    EXPECT_EQ(big.toolCombo, (windowRect{960, 64, 40, 250}));
    EXPECT_EQ(big.layersButton.height, 25);
    // Dragging the border to the right edge leaves 10 pixels.
    EXPECT_EQ(trayWidthForDrag(1000, 1000), 10);
    EXPECT_EQ(trayWidthForDrag(1000, 700), 300);
    // The client area ends at 937 and the tray starts at 940, so 939 lies in the strip between
    // them.
    EXPECT_TRUE(isTrayBorder(1000, 800, 60, 939, 100));
    EXPECT_FALSE(isTrayBorder(1000, 800, 60, 942, 100));
    EXPECT_FALSE(isTrayBorder(1000, 800, 60, 939, 790));

    const viewFrameLayout v = layoutViewFrame(400, 300, false, true);
    EXPECT_EQ(v.drawing, (windowRect{0, 0, 400, 278}));
    EXPECT_EQ(v.statusLabel, (windowRect{90, 280, 206, 18}));
    EXPECT_EQ(v.captionLabel, (windowRect{298, 280, 80, 18}));
    EXPECT_EQ(v.gridLarger, (windowRect{390, 280, 8, 18}));
    EXPECT_EQ(layoutViewFrame(400, 300, true, false).drawing, (windowRect{0, 0, 400, 300}));
    EXPECT_EQ(layoutViewFrame(400, 300, true, true).drawing.height, 271);
}

TEST(FrameCommands, CurrentTexturePictureInTheCorner) {
    struct row {
        int w, h;
        windowRect picture;
    };
    // The picture fits a 40 x 20 box, each side scaled by its share of the larger one. For 100 x
    // 30 the width is 40 and the height 20 * 30 / 100 = 6. A texture of size 0 must give an empty
    // picture, not a division by zero.
    for (const row& r : std::vector<row>{{64, 32, {960, 780, 40, 10}},
                                         {100, 30, {960, 780, 40, 6}},
                                         {32, 64, {960, 780, 20, 20}},
                                         {64, 64, {960, 780, 40, 20}}, // square: the rule's 40 x 20
                                         {0, 0, {960, 780, 0, 0}}})
        EXPECT_EQ(currentTexturePicture(1000, 800, r.w, r.h), r.picture) << r.w << "x" << r.h;
    EXPECT_TRUE(isCurrentTextureCorner(1000, 800, 960, 780));
    EXPECT_FALSE(isCurrentTextureCorner(1000, 800, 959, 790));
    EXPECT_FALSE(isCurrentTextureCorner(1000, 800, 990, 779));
}

} // namespace
