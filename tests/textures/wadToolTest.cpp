// cindral-tool wad: the lines scripts parse, the files it writes, and its refusals.

#include "textures/palette.h"
#include "textures/wadFile.h"
#include "tool/commands.h"
#include "wadFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Runs the tool's commands in-process through runTool and checks exit status, output text and the
// files left in a temporary folder. SetUp makes that folder the current one, because the tool
// looks there for quake.pal and writes extracted pictures there. The current folder belongs to the
// whole process, so TearDown must put it back before the members are destroyed and the folder is
// deleted. Tests that edit the archive build on their earlier commands, so the order of runs
// within a test matters.
class wadTool : public ::testing::Test {
  protected:
    void SetUp() override {
        archive = dir.file("t.wad");
        lump bad = miptex("broken", 16, 16);
        // Sets the width to 0, which gives a texture that is listed but can't be read.
        bad.bytes[16] = 0;
        writeFile(archive, wadBytes({miptex("brick", 64, 32),
                                     {"palette", '@', std::string(768, 'p')},
                                     bad,
                                     miptex("*water", 16, 16)}));
        writeFile(dir.file("quake.pal"), paletteText(distinctPalette()));
        // Must be saved before the change below, or TearDown would return to the deleted test
        // folder.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    int run(const toolArgs& args) {
        // The streams are emptied before each run, so out and err hold the text of the latest
        // command only. Check them before running the next one.
        out.str({});
        err.str({});
        return runTool(args, out, err);
    }

    scopedPalette colours{palette::grey()};
    tempDir dir;
    std::string archive;
    std::filesystem::path previous;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(wadTool, listPrintsOneLinePerDirectoryEntry) {
    ASSERT_EQ(run({"wad", "list", archive}), 0) << err.str();
    // Lumps of other types show their size in bytes instead of width and height. A broken texture
    // keeps its place in the list, with the sizes from its header.
    EXPECT_EQ(out.str(), "brick D 64x32\n"
                         "palette @ 768 bytes\n"
                         "broken D 0x16 unloadable\n"
                         "*water D 16x16\n");
    EXPECT_EQ(err.str(), "");
}

// A texture name holding a control character is listed escaped, on its own line.
TEST_F(wadTool, namesWithControlCharactersAreListedEscaped) {
    writeFile(archive, wadBytes({miptex("two\nlines", 16, 16), miptex("bell\x07", 16, 16)}));
    ASSERT_EQ(run({"wad", "list", archive}), 0) << err.str();
    // A control character is printed as a backslash, an x and two hex digits, so the newline in
    // the first name can't split its entry into two lines for a script.
    EXPECT_EQ(out.str(), "two\\x0alines D 16x16\nbell\\x07 D 16x16\n");
}

TEST_F(wadTool, extractWritesNamePcxHereAndInsertReadsItBack) {
    ASSERT_EQ(run({"wad", "extract", archive, "BRICK"}), 0) << err.str();
    // The lookup ignores case, but the file is named after the spelling in the archive, not the
    // one typed.
    EXPECT_EQ(out.str(), "wrote brick.pcx\n");
    ASSERT_TRUE(std::filesystem::exists(dir.file("brick.pcx")));
    ASSERT_EQ(run({"wad", "extract", archive, "*water", "sub.pcx"}), 0) << err.str();
    ASSERT_TRUE(std::filesystem::exists(dir.file("sub.pcx")));

    // Without a name argument, the texture is named after the picture file. Here that gives
    // "brick", which is taken, so the next run passes a name of its own.
    EXPECT_EQ(run({"wad", "insert", archive, "brick.pcx"}), 1) << "brick is there already";
    EXPECT_NE(err.str().find("already holds a texture brick"), std::string::npos) << err.str();
    ASSERT_EQ(run({"wad", "insert", archive, "brick.pcx", "brick2"}), 0) << err.str();
    EXPECT_EQ(out.str(), "inserted brick2 64x32\n");

    wadFile reopened;
    ASSERT_TRUE(reopened.openArchive(archive));
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(reopened.findTexture("brick")->archivePixels(a));
    ASSERT_TRUE(reopened.findTexture("brick2")->archivePixels(b));
    // The colours in quake.pal all differ, with red equal to the index, so the trip through the
    // picture can bring back the same indices without two entries being confused.
    EXPECT_EQ(a, b);
    EXPECT_EQ(reopened.textures().back()->name, "brick2");
}

TEST_F(wadTool, renameAndRemoveEditTheArchive) {
    ASSERT_EQ(run({"wad", "rename", archive, "brick", "wall"}), 0) << err.str();
    EXPECT_EQ(out.str(), "renamed brick to wall\n");
    EXPECT_EQ(run({"wad", "rename", archive, "wall", "*water"}), 1);
    // This name has 16 characters, one more than fits in front of the terminating zero.
    EXPECT_EQ(run({"wad", "rename", archive, "wall", "sixteen_chars_xx"}), 1);
    // Since lookups ignore case, "WALL" finds the texture being renamed. That match must not count
    // as a name already taken.
    ASSERT_EQ(run({"wad", "rename", archive, "wall", "WALL"}), 0) << "a change of case only";
    ASSERT_EQ(run({"wad", "remove", archive, "*water"}), 0) << err.str();
    EXPECT_EQ(out.str(), "removed *water\n");
    ASSERT_EQ(run({"wad", "list", archive}), 0);
    EXPECT_EQ(out.str(), "WALL D 64x32\npalette @ 768 bytes\nbroken D 0x16 unloadable\n");
}

// Status 1 stands for a command that was understood but could not be done, status 2 for wrong
// usage. The palette lump does exist, but remove works on textures only and reports it as absent.
TEST_F(wadTool, refusalsSayWhyAndEndWithStatusOne) {
    writeFile(dir.file("text.wad"), "not an archive at all");
    const struct {
        toolArgs args;
        int status;
        const char* message;
    } cases[] = {
        {{"wad", "list", dir.file("text.wad")}, 1, "not a WAD2 archive"},
        {{"wad", "list", dir.file("none.wad")}, 1, "No such file"},
        {{"wad", "extract", archive, "stone"}, 1, "holds no texture stone"},
        {{"wad", "extract", archive, "broken"}, 1, "cannot be read"},
        {{"wad", "remove", archive, "palette"}, 1, "holds no texture palette"},
        {{"wad", "insert", archive, dir.file("none.pcx")}, 1, "cannot read"},
        {{"wad", "insert", archive, dir.file("quake.pal")}, 1, "256-colour PCX"},
        {{"wad", "list"}, 2, "usage: cindral-tool wad list ARCHIVE"},
        {{"wad", "remove", archive}, 2, "usage"},
        {{"wad", "list", archive, "--bogus"}, 2, "unknown option --bogus"},
    };
    const std::string before = readFile(archive);
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // One comparison after the loop covers all the refused commands, the insert and remove cases
    // included.
    EXPECT_EQ(readFile(archive), before);
    EXPECT_EQ(run({"wad", "--help"}), 0);
    EXPECT_NE(out.str().find("wad rename ARCHIVE OLD NEW"), std::string::npos);
}

TEST_F(wadTool, palettesComeFromTheOptionOrTheCurrentFolder) {
    ASSERT_EQ(run({"wad", "extract", archive, "brick"}), 0);
    // The folder's quake.pal was used: its colours are in the file.
    const std::string pcx = readFile(dir.file("brick.pcx"));
    // A 256-colour PCX ends with 768 bytes of palette. Entry 1 of the test palette is 1, 37, 91,
    // or 01 25 5b in hex. The explicit length of 6 is needed because the zero bytes would
    // otherwise end the string at once.
    EXPECT_EQ(pcx.substr(pcx.size() - 768, 6), std::string("\0\0\0\1\x25\x5b", 6));
    std::string binary(768, '\0');
    // Byte 3 is the red value of entry 1. This palette is raw bytes, while quake.pal is text, so
    // both forms are read in this test.
    binary[3] = 9;
    writeFile(dir.file("other.lmp"), binary);
    ASSERT_EQ(run({"wad", "extract", archive, "brick", "b2.pcx", "--palette", "other.lmp"}), 0);
    const std::string second = readFile(dir.file("b2.pcx"));
    EXPECT_EQ(second.substr(second.size() - 768, 6), std::string("\0\0\0\x09\0\0", 6));
    // quake.pal is still in the folder, but a palette named by the option and not found is an
    // error, with no fallback to it.
    EXPECT_EQ(run({"wad", "extract", archive, "brick", "b3.pcx", "--palette", "none.lmp"}), 1);
}

} // namespace
