// The compiling options form: the boxes and their bits, the thread buttons following "Other",
// what OK reads as the thread count, and "Standard".

#include "compile/compileForm.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace compileFlag;

// The table of boxes must keep its ids and its flags unique, as a shared bit would make one box
// switch another.
TEST(compileForm, fourteenBoxesOneBitEach) {
    std::set<uint16_t> ids;
    uint16_t bits = 0;
    for (const compileFlagBox& box : compileFlagBoxes) {
        EXPECT_TRUE(ids.insert(box.id).second) << box.id;
        // This is checked before the bit is added. A bit already present means two boxes share it,
        // which the sum at the end could not tell.
        EXPECT_EQ(bits & box.flag, 0) << box.caption;
        bits = static_cast<uint16_t>(bits | box.flag);
    }
    // 0x3FFF is the fourteen lowest bits, so no flag is left without a box.
    EXPECT_EQ(bits, 0x3FFF);
    EXPECT_EQ(compileFlagBoxes[0].id, 106);
    EXPECT_EQ(compileFlagBoxes[13].caption, std::string("Auto Close Cindral QBSP"));

    compileForm f;
    // A new form starts from the standard flags, and setFlag changes one bit and leaves the others
    // alone.
    f.setFlag(noFill, true);
    f.setFlag(runGame, false);
    EXPECT_EQ(f.flags, (standard | noFill) & ~runGame);
}

TEST(compileForm, theThreadButtonsFollowOther) {
    const struct {
        const char* text;
        // 0 stands for no button pressed. Blanks around a number are accepted, but "3x" is not
        // read as 3, and 7 is a valid count without a button.
        int button;
    } cases[] = {{"3", 3}, {"1", 1}, {" 4 ", 4}, {"7", 0}, {"0", 0}, {"", 0}, {"3x", 0}, {"-2", 0}};
    compileForm f;
    for (const auto& c : cases) {
        f.threadsText = c.text;
        EXPECT_EQ(f.threadButton(), c.button) << '"' << c.text << '"';
    }
    f.chooseThreadButton(2);
    EXPECT_EQ(f.threadsText, "2");
    EXPECT_EQ(f.threadButton(), 2);
}

TEST(compileForm, okReadsTheThreadCountOnlyWhileEnabled) {
    const struct {
        bool enabled;
        const char* text;
        // An empty value means the text was refused. A disabled field gives 0 without its text
        // being read, and an enabled one must hold a whole number from 1 to 255. Put into uint8_t
        // unchecked, 300 would turn into 44.
        std::optional<uint8_t> threads;
    } cases[] = {
        {false, "300", 0},
        {false, "junk", 0},
        {true, "3", 3},
        {true, "255", 255},
        {true, "7", 7},
        {true, "300", {}},
        {true, "0", {}},
        {true, "", {}},
        {true, "2.5", {}},
        {true, "-1", {}},
        {true, "99999999999", {}},
    };
    for (const auto& c : cases) {
        compileForm f;
        f.threadsEnabled = c.enabled;
        f.threadsText = c.text;
        std::string error;
        EXPECT_EQ(readThreads(f, error), c.threads) << c.enabled << " \"" << c.text << '"';
        if (!c.threads) {
            EXPECT_NE(error.find("\"Other\""), std::string::npos) << error;
        }
    }
}

TEST(compileForm, standardResetsAllButTheParameterTexts) {
    // The texts come in the order qbsp, light, vis, quake. The last is longer than allowed and is
    // cut to COMPILE_PARAMS_MAX.
    compileForm f =
        compileForm::fromSettings(0x3FFF, 2, 3, {"-q", "-l", "-v", std::string(150, 'g')});
    EXPECT_TRUE(f.threadsEnabled);
    EXPECT_EQ(f.threadsText, "3");
    EXPECT_EQ(f.threadButton(), 3);
    EXPECT_EQ(f.quakeParams.size(), COMPILE_PARAMS_MAX);
    f.standard();
    EXPECT_EQ(f.flags, 721);
    EXPECT_EQ(f.visLevel, 4);
    EXPECT_FALSE(f.threadsEnabled);
    EXPECT_EQ(f.threadsText, "0");
    EXPECT_EQ(f.threadButton(), 0);
    EXPECT_EQ(f.qbspParams, "-q");
    EXPECT_EQ(f.visParams, "-v");
    // A stored level the dialog has no button for shows the standard one.
    EXPECT_EQ(compileForm::fromSettings(721, 9, 0, {}).visLevel, 4);
    // A stored count of 0 means that threads are switched off.
    EXPECT_FALSE(compileForm::fromSettings(721, 4, 0, {}).threadsEnabled);
}

} // namespace
