/*
 * Holds the main frame's constant tables and works out window geometry from plain numbers. Key
 * presses and tooltips are looked up by scanning a table from its start, with a fixed result when
 * nothing matches, while the layout functions turn client sizes into rectangles. The hit tests
 * repeat offsets used by the layouts: isTrayBorder follows layoutFrame and isCurrentTextureCorner
 * follows currentTexturePicture, so a changed offset has to be changed in both places.
 */
#include "app/frameCommands.h"

#include "tools/toolSet.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr uint8_t S = keyMod::shift;
constexpr uint8_t C = keyMod::control;
constexpr uint8_t A = keyMod::alt;

// Virtual-key codes of the keys the table uses.
constexpr uint16_t vkBack = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkDelete = 0x2E, vkSlash = 0xBF;
// Virtual-key codes of letters and digits equal their upper-case ASCII codes, so 'O' gives 0x4F.
// The character entry uses a lower-case 'g' because it is compared with typed text instead.
constexpr uint16_t vk(char c) {
    return static_cast<uint16_t>(c);
}

// Accelerator table 1000, in the order of the menus.
constexpr accelerator table[] = {
    {vk('O'), C, 24332},     {vk('I'), C, 51717},     {vk('S'), C, 24333},
    {vk('S'), C | S, 24334}, {vk('Z'), C, 51697},     {vkBack, A, 51697},
    {vk('Z'), C | S, 51688}, {vk('X'), C, 51689},     {vk('C'), C, 51690},
    {vk('V'), C, 51691},     {vkDelete, 0, 51716},    {vk('D'), C, 51758},
    {vk('D'), C | S, 51759}, {vk('F'), C | S, 51685}, {vk('E'), C, 105},
    {vk('B'), C, 106},       {vk('M'), C, 51796},     {vkTab, 0, 51723},
    {vk('F'), C, 52686},     {vk('U'), C, 51722},     {vk('1'), A, 200},
    {vk('2'), A, 201},       {vk('3'), A, 190},       {vk('4'), A, 250},
    {vk('5'), A, 206},       {vk('6'), A, 207},       {vk('H'), C, 51793},
    {vk('J'), C, 51794},     {vk('K'), C, 51795},     {vk('S'), 0, 51984},
    {vk('J'), 0, 51751},     {vk('R'), C, 51682},     {vk('T'), C, 51694},
    {vk('T'), C | S, 51694}, {vk('L'), C, 51707},     {vk('L'), C | S, 51707},
    {vk('g'), 0, 148, true}, {vk('N'), 0, 51882},     {vk('H'), 0, 51884},
    {vk('N'), C, 51709},     {vk('Q'), 0, 51766},     {vk('Q'), S, 51766},
    {vk('Q'), C, 51769},     {vk('R'), 0, 51734},     {vk('2'), C, 51686},
    {vk('Y'), C, 51695},     {vk('3'), C, 51711},     {vk('G'), C, 51718},
    {vkSlash, S, 51757},     {vk('A'), C, 53686},     {vkReturn, A, 51721},
    {vk('L'), 0, 51732},     {vk('I'), 0, 51733},
};

struct toolTip {
    uint16_t command;
    std::string_view text;
};
constexpr toolTip toolTips[] = {
    {24332, "Open map (Ctrl+O)"},
    {24333, "Save map (Ctrl+S)"},
    {51985, "Insert group"},
    {51786, "Primitive..."},
    {202, "Group"},
    {203, "Separate Group"},
    {51698, "Scale/Flip"},
    {51759, "Multi-duplicate (Shift+Ctrl+D)"},
    {51708, "Check map"},
    {51751, "Hide selection (J)"},
    {51984, "CSG Subtraction (S)"},
    {51722, "Touch up mode (Ctrl+U)"},
    {52686, "Face edit mode (Ctrl+F)"},
    {53686, "Apply Current Texture (Ctrl+A)"},
    {110, "3D Camera Positioner"},
    {52685, "3D Camera detail"},
    {51755, "2D Map Mode"},
    {51777, "New window"},
    {51790, "Limit X axis movement"},
    {51791, "Limit Y axis movement"},
    {51792, "Limit Z axis movement"},
    {200, "Create Cube (Ctrl+1)"},
    {201, "Create Wedge (Ctrl+2)"},
    {190, "Create Column (Ctrl+3)"},
    {300, "Fully inside selector"},
    {100, "Update 3D (debugging tool)"},
    {53685, "Recolour 3D (debugging tool)"},
};

constexpr std::string_view tips[] = {
    "Hold down shift while selecting a brush in a 2D window to select one below the current "
    "selection",
    "Hold down control while selecting a brush to add it to the selection without removing the "
    "previous",
    "Press insert while in entity or brush more to create a basic primitive",
    "Double click a face in the 3D texture window to grab it's texture",
    "Double click a key in the entity properties dialog to edit it",
    "Hold down shift as you call up a texture browser to force the creation of a new one",
    "Hold shift as you drag out a partial/full selection area to select both brushes and point "
    "entities",
    "Click and drag the right button in a 2D window to select brushes fully inside the rectangle "
    "dragged out",
    "Hold down the mlook key and drag the mouse to look around in the 3D camera",
    "Double click an entity to quickly change it's classname",
    "Hold down space and move the mouse to drag 2d maps",
    "Hold down shift as you change the grid with any of the 3 key combinations to change the grid "
    "on all windows",
    "Hold down shift and control and select an object in the 3D camera to ignore groups. This "
    "way, you can edit an individual brush in a group",
    "Hold d (and possibly shift) and click a 2d map to zoom",
    "When compiling a big level, check memory conservation, to lessen Cindral' grip on that vital "
    "resource",
    "Hold down button 1 on your joystick to strafe and move around",
    "Run Cindral in 16bit or deeper colour for best results",
    "Try clicking on one of the 2d map's scroll bar thumbs, without moving it. You'll revalidate "
    "that window.",
    "If Cindral crashes - try turning off DirectX, and using OpenGL instead",
    "Hold shift while you click the axis limitation buttons - all windows of the current map will "
    "be affected.",
    "Hold shift while you center and zoom around the selection to zoom all windows",
    "Hold alt while you click a face on the 3d camera in face edit mode to apply the current "
    "texture",
    "Hold control and use the arrow keys to move brushes and entities around",
    "Don't bevel both sides of a brush along the same axis. Bevel one twice the distance, and "
    "skew to get the effect you want.",
    "Cindral comes with complete documentation. Look for the file 'cindral.doc'",
    "Play Quake with the mouse. Learn to circle strafe, and run backwards, and the keyboardists "
    "wont be able to keep up! (hint: use z-x-c for strafe left-mlook-strafe right, and bind ctrl "
    "to backtrack, and alt to change weapon)",
};

} // namespace

// The span refers to static data and stays valid for the life of the program.
std::span<const accelerator> acceleratorTable() {
    return table;
}

// Ctrl+Shift+S arrives as modifiers 3: the Ctrl+S entry needs 2 and is passed over, then the entry
// with both bits gives 24334.
uint16_t findAccelerator(uint16_t virtualKey, uint8_t modifiers, char character) {
    for (const accelerator& a : table) {
        // Here the virtual key is ignored and case matters: a typed 'G' does not match the 'g'
        // entry.
        if (a.character) {
            // A character entry matches the typed character, whatever produced it, but never a
            // Control or Alt combination (those type no character).
            if (character != 0 && character == static_cast<char>(a.key) &&
                (modifiers & (keyMod::control | keyMod::alt)) == 0)
                return a.command;
        } else if (a.key == virtualKey && a.modifiers == modifiers) {
            // Modifiers are compared for equality and not as a mask, so Ctrl+Shift+O finds nothing
            // although Ctrl+O is in the table.
            return a.command;
        }
    }
    // Usable as "no match" because no entry has command 0.
    return 0;
}

// Shift alone still counts as plain, since a key pressed with Shift types text too.
bool isPlainKey(uint8_t modifiers) {
    return (modifiers & (keyMod::control | keyMod::alt)) == 0;
}

// An id without an entry gets the text at the end, so the result is not empty for unknown
// commands.
std::string_view toolTipText(uint16_t command) {
    for (const toolTip& t : toolTips)
        if (t.command == command)
            return t.text;
    return "Undefined Tool Tip! Take pity on the beta-author.";
}

std::span<const std::string_view> tipsTable() {
    return tips;
}

std::span<const std::string_view> toolCaptions() {
    // Filled once, on the first call, and static because the returned span points into it; a plain
    // local would be gone when the function returns.
    static const auto captions = [] {
        std::array<std::string_view, TOOL_COUNT> out;
        for (int i = 0; i < TOOL_COUNT; ++i)
            out[static_cast<std::size_t>(i)] = toolCaption(i);
        return out;
    }();
    return captions;
}

windowRect initialViewRect(int index, int w, int h) {
    // The three views open where Quarters puts them.
    const arrangedWindow kinds[] = {arrangedWindow::topView, arrangedWindow::sideView,
                                    arrangedWindow::otherView};
    // The clamp keeps the index inside the array: a negative one gives the top view and one above
    // 2 the last view.
    return arrangeRect(arrangement::quarters, kinds[std::clamp(index, 0, 2)], w, h);
}

// Stacks the tray's controls in rows measured down from the toolbar and up from the bottom edge.
// With h = 700, t = 30 and b = 20, the rows from layerCombo to textureList start at 55, 80, 105,
// 130 and 155.
frameLayout layoutFrame(int w, int h, int t, int r, bool largeness, bool toolHasBitmap) {
    // Row height, from which every row position below follows; layoutViewFrame uses the same two
    // values for its bar.
    const int b = largeness ? 27 : 20;
    frameLayout l;
    // Leaves a gap of 3 between the map area and the tray.
    l.mdiClient = {0, t, w - (r + 3), h - t};
    l.layersButton = {w - (r - 10), t + 5, r - 10, b - 2};
    // The heights of the two combos, 106 and 250, reach past the rows below them, so row positions
    // must not be derived from them.
    l.layerCombo = {w - r, t + b + 5, r, 106};
    // With a bitmap the combo starts 20 further right and is 20 narrower, so its right edge stays
    // where it was.
    l.toolCombo = {toolHasBitmap ? w - r + 20 : w - r, t + 2 * b + 10, toolHasBitmap ? r - 20 : r,
                   250};
    l.sidesLabel = {w - r, t + 3 * b + 15, 60, b - 2};
    l.sidesEdit = {w - (r - 10), t + 4 * b + 20, r - 10, b - 2};
    // The height is chosen so that the list ends at h - 80, where templateList begins: in the
    // example above it is 620 - 155 = 465.
    l.textureList = {w - r, t + 5 * b + 25, r, h - 80 - (5 * b + t + 25)};
    l.modifiedMarker = {w - r, t + 10, 8, 8};
    // Ends at h - 20, which leaves the bottom strip free for the current texture's picture.
    l.templateList = {w - r, h - 80, r, 60};
    return l;
}

int trayWidthForDrag(int w, int x) {
    // The minimum of 10 keeps the r - 10 widths in layoutFrame from going negative. In a client
    // 1000 wide, x = 880 gives 120 and x = 995 gives 10.
    return std::max(10, w - x);
}

// For w = 1000 and a tray of 120 the limit is x < 882, which is 5 past the right edge of mdiClient
// at 877. There is no lower bound on x, so points further left pass as well.
bool isTrayBorder(int w, int h, int traySize, int x, int y) {
    return y < h - 18 && x < w - (traySize + 3) + 5;
}

windowRect currentTexturePicture(int w, int h, int textureWidth, int textureHeight) {
    // Returns an empty rectangle when there is no usable size, which also keeps zero out of the
    // divisions below.
    if (textureWidth <= 0 || textureHeight <= 0)
        return {w - 40, h - 20, 0, 0};
    // Multiplies before dividing, since 64 / 128 alone would truncate to 0. A 128 x 64 texture
    // gives 40 x 10 and a 64 x 128 one gives 20 x 20; a square one takes the last return and fills
    // 40 x 20.
    if (textureHeight < textureWidth)
        return {w - 40, h - 20, 40, 20 * textureHeight / textureWidth};
    return {w - 40, h - 20, 40 * textureWidth / textureHeight, 20};
}

// Tests the full 40 x 20 corner, even where the picture drawn in it is smaller.
bool isCurrentTextureCorner(int w, int h, int x, int y) {
    return x >= w - 40 && y >= h - 20;
}

viewFrameLayout layoutViewFrame(int w, int h, bool largeness, bool controlsShown) {
    viewFrameLayout l;
    if (!controlsShown) {
        // Only the drawing area is set, over the whole client; the other rectangles keep their
        // default values.
        l.drawing = {0, 0, w, h};
        return l;
    }
    const int b = largeness ? 27 : 20;
    // Stops 2 above the bar, which starts at h - b.
    l.drawing = {0, 0, w, h - b - 2};
    l.controlsButton = {0, h - b, 16, b - 2};
    l.coordLabel = {18, h - b, 70, b - 2};
    // The one part of the bar that stretches: its neighbours have fixed widths and hang on the
    // left or right edge. With w = 500 it spans 90 to 396, 2 short of captionLabel at 398.
    l.statusLabel = {90, h - b, w - 194, b - 2};
    l.captionLabel = {w - 102, h - b, 80, b - 2};
    l.gridSmaller = {w - 20, h - b, 8, b - 2};
    l.gridLarger = {w - 10, h - b, 8, b - 2};
    return l;
}
