/*
 * Checks the round trip between an options record and the control texts of the options pages.
 * fillPage turns a record into texts keyed by control id, and readPage either writes them back or
 * returns a refusal and leaves the record alone. Validation is a separate, later call that
 * replaces or clamps values readPage accepts. Ids are unique only within a page, so a set of
 * values belongs to the page it was filled for. Most tests flatten the record to text by registry
 * name, which lets them compare all stored fields at once.
 */
#include "app/optionsForm.h"
#include "app/options.h"
#include "document/numberText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Every stored value of the record as text, by its registry name.
std::map<std::string, std::string> storedValues(const options& o) {
    std::map<std::string, std::string> out;
    options::forEachValue(o, [&](std::string_view name, const auto& field, std::size_t) {
        using field_t = std::decay_t<decltype(field)>;
        // The choice must be made at compile time, since std::to_string does not accept a string.
        // Floats use floatToText because std::to_string would print 1.5 as 1.500000.
        if constexpr (std::is_same_v<field_t, std::string>)
            out[std::string(name)] = field;
        else if constexpr (std::is_same_v<field_t, float>)
            out[std::string(name)] = floatToText(field);
        else
            out[std::string(name)] = std::to_string(field);
    });
    return out;
}

// A record with no field at its default, so a page that forgets or mixes up a field shows.
options unusualOptions() {
    options o;
    o.gammaRed = 1.5f;
    o.gammaGreen = 2.25f;
    o.gammaBlue = 0.5f;
    o.undoLevels = 77;
    o.defaultWad = "gfx.wad";
    o.defaultQc = "progs.qc";
    o.quakeDirectory = "/games/quake";
    o.quakeExecutable = "quakespasm";
    o.defaultEntity = "info_null";
    o.groupsDirectory = "prefabs";
    o.qbspProgram = "/opt/tools/qbsp";
    o.lightProgram = "/opt/tools/light";
    o.visProgram = "/opt/tools/vis";
    o.mipType = 0;
    o.smartSelection = 0;
    o.defaultWorldType = 2;
    o.defaultSounds = 4;
    o.textureCacheSize = 321;
    o.forceEntityLinks = 1;
    o.showTips = 0;
    // The field holds the product of both sides, so this 16384 appears on the page as 128 by 128.
    o.maxTextureSize = 128 * 128;
    o.trackMouse = 0;
    o.blackBack = 1;
    o.largeness = 1;
    o.smallCaptions = 1;
    o.noTextureCaptions = 1;
    o.exportOnlyOneWad = 1;
    o.useDirect3D = 0;
    o.useHardware = 1;
    o.dither3D = 1;
    o.backClip = 9000;
    o.cameraMoveMethod = 1;
    o.useJoystick = 0;
    o.swapJoyPitch = 1;
    o.joystickSpeed = 1200;
    o.cameraKeys[3] = {81, 69};
    return o;
}

// The second joystick has number 2 but sits at index 1, so code that confuses line and number
// gives a visibly wrong result.
const joystickEntry twoJoysticks[] = {{0, "Normal"}, {2, "Extra axis"}};

TEST(optionsForm, EveryPageReadsBackWhatItWasFilledWith) {
    const options original = unusualOptions();
    for (optionsPage page : optionsPages()) {
        // A fresh record for each page keeps a wrong write on one page from showing up under the
        // next.
        options o = unusualOptions();
        const pageValues values = fillPage(page, o, twoJoysticks);
        // Every control the page reads is filled.
        for (const pageControl& c : pageControls(page)) {
            // Buttons, labels, key buttons and lists are exempt from needing a value; the keys
            // themselves travel in hidden fields.
            if (c.kind != controlKind::button && c.kind != controlKind::label &&
                c.kind != controlKind::keyButton && c.kind != controlKind::list) {
                EXPECT_TRUE(values.count(c.id)) << pageCaption(page) << " " << c.id;
            }
        }
        // An empty result means success; a refusal would carry the message text.
        EXPECT_FALSE(readPage(page, values, o, twoJoysticks)) << pageCaption(page);
        EXPECT_EQ(storedValues(o), storedValues(original)) << pageCaption(page);
    }
}

TEST(optionsForm, PagesShowTheFieldsTheirControlsName) {
    const options o = unusualOptions();
    const pageValues files = fillPage(optionsPage::files, o);
    EXPECT_EQ(files.at(108), "gfx.wad");
    EXPECT_EQ(files.at(115), "/games/quake");
    EXPECT_EQ(files.at(101), "1");
    EXPECT_EQ(files.at(filesControl::visProgram), "/opt/tools/vis");
    const pageValues misc = fillPage(optionsPage::misc, o);
    EXPECT_EQ(misc.at(102), "1.5");
    EXPECT_EQ(misc.at(103), "2.25");
    // A mipType of 0 ticks Mode, so the two radio buttons show opposite values.
    EXPECT_EQ(misc.at(112), "0"); // Mip Type Mean
    EXPECT_EQ(misc.at(113), "1"); // Mip Type Mode
    EXPECT_EQ(misc.at(170), "128");
    EXPECT_EQ(misc.at(171), "128");
    EXPECT_EQ(misc.at(116), "1"); // Black background, not the 3D page's 116
    const pageValues threeD = fillPage(optionsPage::threeD, o, twoJoysticks);
    EXPECT_EQ(threeD.at(116), "0"); // Use Direct 3D
    EXPECT_EQ(threeD.at(108), "1"); // Like Quake
    EXPECT_EQ(threeD.at(102), "1200");
    const pageValues keys = fillPage(optionsPage::keys, o);
    // Key fields are numbered 200 plus twice the function plus the slot, so function 3 starts at
    // 206.
    EXPECT_EQ(keys.at(206), "81"); // function 3, first key
    EXPECT_EQ(keys.at(207), "69");
}

struct readCase {
    optionsPage page;
    int id;
    std::string text;
    // Must match the name forEachValue passes, because the result is looked up by it.
    std::string registryName;
    std::string stored; // after the options validate
};

TEST(optionsForm, ControlsAreReadAsTheirFieldsKeepThem) {
    // Only folder fields lose a separator, which is why the Default QC row keeps its slash. In the
    // last row control 227 is 200 + 2 * 13 + 1, the second key of function 13, stored as Key131.
    const readCase cases[] = {
        // A folder loses one trailing separator of either kind; "~" stays as typed.
        {optionsPage::files, 115, "c:\\quake\\", "Quake directory", "c:\\quake"},
        {optionsPage::files, 115, "/home/me/quake//", "Quake directory", "/home/me/quake/"},
        {optionsPage::files, 115, "~/quake/", "Quake directory", "~/quake"},
        {optionsPage::files, 102, "prefabs\\", "Groups Directory", "prefabs"},
        {optionsPage::files, 109, "ents/", "Default QC", "ents/"},
        // Numbers: 0 keeps its meaning, the whole width of the field is taken.
        {optionsPage::misc, 106, "0", "Undo Levels", "10"},
        {optionsPage::misc, 106, " 250 ", "Undo Levels", "250"},
        {optionsPage::misc, 107, "65535", "Texture Cache", "65535"},
        {optionsPage::misc, 120, "255", "Default Sounds", "255"},
        {optionsPage::threeD, 101, "4294967295", "Back Clip", "4294967295"},
        {optionsPage::threeD, 101, "0", "Back Clip", "5000"},
        // Gammas are read leniently, then clamped.
        {optionsPage::misc, 102, "250", "Gamma Red", "100"},
        {optionsPage::misc, 104, "0.01", "Gamma Blue", "0.1"},
        {optionsPage::misc, 103, " 2.5abc", "Gamma Green", "2.5"},
        // Radio buttons store the value of the one ticked.
        {optionsPage::misc, 113, "1", "1x1Mip type", "0"},
        {optionsPage::threeD, 108, "1", "Camera Move Method", "1"},
        // The hidden key fields.
        {optionsPage::keys, 200, "81", "Key00", "81"},
        {optionsPage::keys, 227, "160", "Key131", "160"},
    };
    for (const readCase& c : cases) {
        options o;
        pageValues values = fillPage(c.page, o);
        values[c.id] = c.text;
        // In a dialog, ticking a radio button clears its partner. Here the map is edited directly,
        // so the partner has to be cleared by hand or both would be ticked.
        if (c.id == 113)
            values[112] = "0";
        if (c.id == 108)
            values[107] = "0";
        ASSERT_FALSE(readPage(c.page, values, o)) << c.text;
        // Replacement happens here, not in readPage: an undo level of 0 is read without complaint
        // and becomes 10, and a gamma of 250 is lowered to 100.
        o.validate();
        EXPECT_EQ(storedValues(o).at(c.registryName), c.stored) << c.id << " \"" << c.text << "\"";
    }
}

TEST(optionsForm, NumberFieldsRefuseOtherTextNamingTheFieldAndChangeNothing) {
    // The rows sit just past a limit or are not whole numbers: 256 for an 8-bit field, 91
    // characters where 90 fit, empty text, a sign, a fraction.
    const struct {
        optionsPage page;
        int id;
        std::string text;
        std::string message;
    } cases[] = {
        {optionsPage::misc, 107, "abc", "\"Texture Cache\" takes a whole number from 0 to 65535"},
        // 16 bits: 70000 would be kept as 4464.
        {optionsPage::misc, 107, "70000", "\"Texture Cache\" takes a whole number from 0 to 65535"},
        {optionsPage::misc, 106, "", "\"Undo levels\" takes a whole number from 0 to 4294967295"},
        {optionsPage::misc, 106, "-1", "\"Undo levels\" takes a whole number from 0 to 4294967295"},
        {optionsPage::misc, 119, "256", "\"Default WorldType\" takes a whole number from 0 to 255"},
        {optionsPage::threeD, 101, "1.5",
         "\"Back clipping plane\" takes a whole number from 0 to 4294967295"},
        {optionsPage::files, 108, std::string(91, 'w'),
         "\"Default WAD\" takes at most 90 characters"},
        {optionsPage::misc, 118, std::string(100, 'e'),
         "\"Default entity\" takes at most 99 characters"},
    };
    for (const auto& c : cases) {
        options o = unusualOptions();
        const auto before = storedValues(o);
        pageValues values = fillPage(c.page, o);
        // A good change on the same page is not kept either.
        values[c.page == optionsPage::files ? 115 : 104] = "3";
        values[c.id] = c.text;
        // Every field has to be checked before the first one is written. A reader that stored as
        // it went could already have kept the good "3" when it met the bad text.
        const auto refusal = readPage(c.page, values, o);
        ASSERT_TRUE(refusal) << c.id << " " << c.text;
        EXPECT_EQ(*refusal, c.message);
        EXPECT_EQ(storedValues(o), before) << c.id;
    }
}

TEST(optionsForm, TextureSizeStepsAndIsStoredAsTheProduct) {
    options o; // 65536: 256 x 256
    pageValues values = fillPage(optionsPage::misc, o);
    EXPECT_EQ(values.at(170), "256");
    // Each step doubles the side, 256 to 512 to 1024, and further steps stay at 1024.
    const char* larger[] = {"512", "1024", "1024", "1024"};
    for (const char* expected : larger) {
        largerTextureSize(values);
        EXPECT_EQ(values.at(170), expected);
        EXPECT_EQ(values.at(171), expected);
    }
    ASSERT_FALSE(readPage(optionsPage::misc, values, o));
    // The product of the two sides, 1024 * 1024.
    EXPECT_EQ(o.maxTextureSize, 1048576u);
    // Seven halvings take 1024 down to 8; the remaining three show that it stops there.
    for (int i = 0; i < 10; ++i)
        smallerTextureSize(values);
    EXPECT_EQ(values.at(170), "8");
    ASSERT_FALSE(readPage(optionsPage::misc, values, o));
    EXPECT_EQ(o.maxTextureSize, 64u);
    // A stored size that is no square shows its integer square root.
    o.maxTextureSize = 70000;
    // The root of 70000 is about 264.6 and is cut to 264. Reading this page back would therefore
    // store 264 * 264 = 69696, not the original size.
    EXPECT_EQ(fillPage(optionsPage::misc, o).at(170), "264");
}

TEST(optionsForm, JoystickChoiceIsTheChosenLinesNumberOrNoneWithoutJoysticks) {
    // Joystick numbers count from 0 but are shown from 1, so number 2 reads as "Joystick 3".
    EXPECT_EQ(joystickLine(twoJoysticks[1]), "Joystick 3: Extra axis");
    options o;
    o.joystickNumber = 2;
    pageValues values = fillPage(optionsPage::threeD, o, twoJoysticks);
    EXPECT_EQ(values.at(105), "1");
    values[105] = "0";
    ASSERT_FALSE(readPage(optionsPage::threeD, values, o, twoJoysticks));
    EXPECT_EQ(o.joystickNumber, 0);
    o.joystickNumber = 2;
    values = fillPage(optionsPage::threeD, o);
    // Without joysticks there is no line to choose, which the control expresses as -1.
    EXPECT_EQ(values.at(105), "-1");
    ASSERT_FALSE(readPage(optionsPage::threeD, values, o));
    // Reading -1 stores 0, so the earlier choice of 2 does not survive accepting the page while no
    // joystick is listed.
    EXPECT_EQ(o.joystickNumber, 0);
}

TEST(optionsForm, QuakeProgramGivesItsFolderAndName) {
    pageValues values;
    // Works on the page values alone, splitting the path at its last slash into the folder control
    // and the program control.
    takeQuakeProgram(values, "/games/quake/quakespasm");
    EXPECT_EQ(values.at(115), "/games/quake");
    EXPECT_EQ(values.at(123), "quakespasm");
    takeQuakeProgram(values, "/quake");
    // For a program directly under the root the folder must stay "/"; cutting at the slash alone
    // would leave it empty.
    EXPECT_EQ(values.at(115), "/");
    EXPECT_EQ(values.at(123), "quake");
}

TEST(optionsForm, PagesHaveTheirTabCaptionsAndNotes) {
    std::string captions;
    for (optionsPage page : optionsPages())
        captions += std::string(pageCaption(page)) + "|";
    EXPECT_EQ(captions, "Files|Misc|3D options|Keys|Entity bindings|");
    EXPECT_STREQ(pageNote(optionsPage::files), "(Changes to files take place next restart)");
    EXPECT_STREQ(pageNote(optionsPage::bindings), "(Cannot undo this page)");
    // A page without a note returns a null pointer, so callers must test for it before using the
    // text.
    EXPECT_EQ(pageNote(optionsPage::misc), nullptr);
    // Control ids are unique on each page.
    for (optionsPage page : optionsPages()) {
        // A new id starts at 0 and counts to 1; a repeated id reaches 2 and fails. The map is made
        // anew for each page because different pages may share ids, as 108 does on the files and
        // 3D pages.
        std::map<int, int> seen;
        for (const pageControl& c : pageControls(page))
            EXPECT_EQ(++seen[c.id], 1) << pageCaption(page) << " " << c.id;
    }
}

} // namespace
