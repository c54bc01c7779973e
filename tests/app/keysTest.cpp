/*
 * Checks the names of key codes, the camera's key table with its dialog numbering, the capture of
 * a pressed key, and the key list file. Camera keys are followed from their defaults through
 * button ids and dialog fields and back into a table, so the numbering has to agree at each stage.
 * The key list is read once from a temporary directory and once from the shipped assets, where it
 * is compared with the accelerator table. A shortcut added to that table therefore needs its line
 * in keylist.txt as well.
 */
#include "app/keyBindings.h"

#include "app/frameCommands.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(keyNameTable, namesTheCodesUpTo165) {
    const std::pair<unsigned, const char*> named[] = {
        {0, "Unknown key"},
        {1, "Left mouse button"},
        {4, "Middle mouse button"},
        {8, "Backspace"},
        {9, "TAB"},
        {12, "Clear"},
        {13, "Return"},
        {16, "Shift"},
        {20, "Caps lock"},
        {27, "Escape"},
        {32, "Space"},
        {33, "Page Up"},
        {40, "Down"},
        {44, "Snapshot"},
        {47, "Help"},
        {48, "0"},
        {57, "9"},
        {65, "A"},
        {90, "Z"},
        {91, "Left windows button"},
        {93, "Apps button"},
        {96, "Numeric pad 0"},
        {105, "Numeric pad 9"},
        {106, "Multiply"},
        {108, "Separator"},
        {111, "Divide"},
        {112, "F1"},
        {123, "F12"},
        {135, "F24"},
        {144, "Numlock"},
        {145, "Scroll lock"},
        {160, "Left shift"},
        {161, "Right shift"},
        {162, "Left control"},
        {163, "Right control"},
        {164, "Left alt"},
        {165, "Right alt"},
    };
    for (const auto& [code, name] : named) {
        // The table holds C strings, so the text is compared and not the pointer. keyName must
        // give the same text for a code that has a name.
        EXPECT_STREQ(keyNameTable[code], name) << code;
        EXPECT_EQ(keyName(code), name) << code;
    }
    // Both ends of each range are included. The ranges add up to 48 codes.
    const std::pair<unsigned, unsigned> unnamed[] = {
        {5, 7}, {10, 11}, {14, 15}, {21, 26}, {28, 31}, {58, 64}, {94, 95}, {136, 143}, {146, 159}};
    std::size_t empty = 0;
    for (const auto& [first, last] : unnamed)
        for (unsigned code = first; code <= last; ++code) {
            EXPECT_STREQ(keyNameTable[code], "") << code;
            ++empty;
        }
    std::size_t emptyInTable = 0;
    for (const char* name : keyNameTable)
        emptyInTable += *name == '\0';
    // Counting the empty entries over the whole table catches a name that was dropped by mistake,
    // which the two loops above would miss if the code is in neither list.
    EXPECT_EQ(emptyInTable, empty); // no other code is left unnamed
}

TEST(keyNameTable, everyCodeUpTo255HasSomethingToShow) {
    // Codes 10 and 136 are empty entries of the table, and the others lie above its last name,
    // 165. Both kinds must fall back to the same text.
    for (unsigned code : {10u, 136u, 166u, 186u, 222u, 255u})
        EXPECT_EQ(keyName(code), "Unknown key") << code;
    for (unsigned code = 0; code < 256; ++code)
        EXPECT_FALSE(keyName(code).empty()) << code;
}

TEST(cameraKeys, fourteenFunctionsWithTheirDefaultsButtonsAndValueNames) {
    const uint8_t defaults[CAMERA_FUNCTIONS] = {38, 40, 37, 39, 87, 83, 90,
                                                88, 16, 17, 86, 66, 36, 35};
    const cameraKeyTable keys = defaultCameraKeys();
    for (std::size_t i = 0; i < CAMERA_FUNCTIONS; ++i) {
        // Each function has two key slots, and both start with the same default.
        EXPECT_EQ(keys[i][0], defaults[i]) << i;
        EXPECT_EQ(keys[i][1], defaults[i]) << i;
        // The ids run in pairs: function 13 has buttons 101 + 26 = 127 and 128, whose fields are
        // 226 and 227.
        EXPECT_EQ(cameraFunctions[i].firstButton, 101 + 2 * static_cast<int>(i));
        EXPECT_EQ(cameraFunctions[i].secondButton, 102 + 2 * static_cast<int>(i));
        // Each button's hidden field is its id + 99, and the fields run 200 + 2i, 201 + 2i.
        EXPECT_EQ(keysPageField(cameraFunctions[i].firstButton), keysPageFieldFor(i, 0));
        EXPECT_EQ(keysPageField(cameraFunctions[i].secondButton), keysPageFieldFor(i, 1));
    }
    EXPECT_STREQ(cameraFunctions[0].label, "Move forward");
    EXPECT_STREQ(cameraFunctions[8].label, "Mlook");
    EXPECT_STREQ(cameraFunctions[13].label, "Look down");
    EXPECT_EQ(keysPageFieldFor(0, 0), 200);
    EXPECT_EQ(keysPageFieldFor(13, 1), 227);

    // The name is "Key", the function and the slot, with nothing between the numbers. It stays
    // unique because the slot is a single last digit: "Key10" is function 1, slot 0, and "Key100"
    // is function 10, slot 0.
    const std::pair<std::pair<std::size_t, int>, const char*> names[] = {
        {{0, 0}, "Key00"},   {{0, 1}, "Key01"},   {{1, 0}, "Key10"},   {{1, 1}, "Key11"},
        {{10, 0}, "Key100"}, {{10, 1}, "Key101"}, {{13, 0}, "Key130"}, {{13, 1}, "Key131"},
    };
    for (const auto& [which, name] : names)
        EXPECT_EQ(cameraKeyValueName(which.first, which.second), name);
}

TEST(cameraKeys, theKeysPageFieldsMapToTheTable) {
    cameraKeyTable keys{};
    // Every slot gets a value of its own, i or 100 + i, so that a swapped slot or a shifted
    // function cannot go unnoticed.
    for (std::size_t i = 0; i < CAMERA_FUNCTIONS; ++i)
        keys[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(100 + i)};
    const auto fields = keysPageFields(keys);
    EXPECT_EQ(fields[0], 0);   // field 200: first key of function 0
    EXPECT_EQ(fields[1], 100); // field 201: its second key
    EXPECT_EQ(fields[26], 13); // field 226: first key of function 13
    EXPECT_EQ(fields[27], 113);
    // Reading the fields back must restore the table, because the two conversions have to be exact
    // inverses.
    EXPECT_EQ(cameraKeysFromFields(fields), keys);
}

TEST(keyEntry, capturesTheLowestCodeDownFrom8) {
    struct captureCase {
        std::vector<uint8_t> pressed;
        std::vector<uint8_t> released;
        std::optional<uint8_t> captured;
    };
    const captureCase cases[] = {
        {{}, {}, std::nullopt},
        {{1, 2, 4}, {}, std::nullopt}, // mouse buttons are never taken
        {{1, 65}, {}, 65},
        {{160}, {}, 16}, // Left Shift: the generic code is lower
        {{163}, {}, 17},
        {{165}, {}, 18},
        {{186}, {}, 186}, // the semicolon key, which has no name
        {{90, 66, 87}, {}, 66},
        {{160, 161}, {160}, 16}, // the right Shift still holds Shift down
        {{160, 161}, {160, 161}, std::nullopt},
        {{8, 255}, {8}, 255},
    };
    for (const captureCase& c : cases) {
        // A new state for each case, so that no key stays down from the case before.
        keyboardState state;
        for (uint8_t code : c.pressed)
            state.press(code);
        for (uint8_t code : c.released)
            state.release(code);
        EXPECT_EQ(capturedKey(state), c.captured);
    }
}

TEST(keyEntry, theFixedButtonsReturnTheirCodes) {
    // The result has three meanings: a key code, -1 from control 2, and no value for a control
    // that is not one of these buttons. The -1 is why the optional holds an int and not a byte.
    const std::pair<int, std::optional<int>> cases[] = {
        {101, 162}, {102, 160}, {103, 164},        {104, 161},          {105, 165},
        {120, 163}, {106, 38},  {107, 37},         {108, 39},           {109, 40},
        {110, 32},  {2, -1},    {1, std::nullopt}, {111, std::nullopt},
    };
    for (const auto& [control, code] : cases)
        EXPECT_EQ(keyEntryButtonCode(control), code) << control;
}

TEST(keyList, showsKeylistTxtOrSaysItIsMissing) {
    // mkdtemp writes the final name into its argument, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/cindral-keylist-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    keyListContent missing = loadKeyList(dir);
    EXPECT_EQ(missing.title, "Cannot open keylist.txt");
    EXPECT_EQ(missing.text, "");

    // The length is given because the text contains a zero byte; without it the string would stop
    // after 14 characters.
    const std::string text("Keys\r\nF1\tHelp\n\0binary", 21);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read. Binary mode keeps the CR LF as written.
    std::ofstream(dir + "/keylist.txt", std::ios::binary) << text;
    keyListContent shown = loadKeyList(dir);
    EXPECT_EQ(shown.title, "Key List");
    EXPECT_EQ(shown.text, text);
    std::system(("rm -rf '" + dir + "'").c_str());
}

// The shipped key list names every key of the accelerator table the way a mapper types it.
TEST(keyList, theShippedListNamesEveryAccelerator) {
    const keyListContent shipped = loadKeyList(CINDRAL_ASSETS_DIR);
    ASSERT_EQ(shipped.title, "Key List");
    for (const accelerator& a : acceleratorTable()) {
        std::string text;
        // The modifiers are always spelled in the order Ctrl, Shift, Alt, so the list has to say
        // "Ctrl+Shift+S" and not "Shift+Ctrl+S".
        if (a.modifiers & keyMod::control)
            text += "Ctrl+";
        if (a.modifiers & keyMod::shift)
            text += "Shift+";
        if (a.modifiers & keyMod::alt)
            text += "Alt+";
        switch (a.key) {
        case 0x08:
            text += "Backspace";
            break;
        case 0x09:
            text += "Tab";
            break;
        case 0x0D:
            text += "Return";
            break;
        case 0x2E:
            text += "Delete";
            break;
        case 0xBF:
            text += "/";
            break;
        // The key codes of letters and digits equal their ASCII characters, so a cast is enough. A
        // key outside those ranges needs a case of its own above.
        default:
            text += static_cast<char>(a.key);
        }
        // The line break with two spaces in front and the space behind tie the match to a whole
        // entry. Without them "S" would also be found inside "Ctrl+S".
        EXPECT_NE(shipped.text.find("\n  " + text + " "), std::string::npos) << text;
    }
}

} // namespace
