// cindral-tool convert: a map in either format written in the format the output name selects,
// exactly as Save As writes it; questions become warnings, parse problems are reported.

#include "support/mapFixtures.h"
#include "support/scopedEnv.h"
#include "tool/commands.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// Runs the convert command inside the test process on maps written to a temporary directory, then
// checks the exit status, the two output streams and the text of the file produced. SetUp makes a
// fresh directory for each test, and the helpers turn plain file names into paths inside it. The
// usual path is file() for the input, convert() for the run and contents() for the result. Both
// streams are emptied at the start of a run, so what one run printed must be checked before the
// next begins.
class convertFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cindral-convert-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a string literal.
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the whole text is on disk
        // before the tool opens the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A file that cannot be opened reads as empty text, so comparing two files means something
    // only after both conversions are known to have succeeded.
    std::string contents(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int run(const toolArgs& args) {
        out.str({});
        err.str({});
        return runTool(args, out, err);
    }
    // Both names are taken relative to the test's directory, and extra options follow the two
    // paths. Tests that need a wrong number of arguments or an outside path call run() directly.
    int convert(const std::string& from, const std::string& to, const toolArgs& extra = {}) {
        toolArgs args{"convert", dir + "/" + from, dir + "/" + to};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    std::string dir;
    std::ostringstream out;
    std::ostringstream err;
};

// One world brush, one point entity and one brush entity, so a conversion has each of these to
// carry over. The door's texture is given in upper case on purpose: the exported map is expected
// to hold it in lower case.
const std::string level = "{\n\"classname\" \"worldspawn\"\n\"wad\" \"base.wad\"\n" +
                          cuboidText(0, 0, 0, 256, 256, 16) +
                          "}\n{\n\"classname\" \"light\"\n\"origin\" \"128 128 64\"\n}\n"
                          "{\n\"classname\" \"func_door\"\n\"angle\" \"90\"\n" +
                          cuboidText(64, 0, 16, 72, 64, 128, "DOOR") + "}\n";

// Takes the same level to .map by two routes, through .xmp and directly, and requires identical
// bytes, so anything the .xmp step dropped or reordered would show up as a difference.
TEST_F(convertFixture, mapToXmpAndBackGivesWhatADirectExportGives) {
    file("in.map", level);
    ASSERT_EQ(convert("in.map", "mid.xmp"), 0) << err.str();
    EXPECT_EQ(out.str(), "Saved Extended MAP format: " + dir + "/mid.xmp\n");
    EXPECT_NE(contents("mid.xmp").find("\t\"XMPversion\" \"1.01\"\n"), std::string::npos);

    ASSERT_EQ(convert("mid.xmp", "back.map"), 0) << err.str();
    EXPECT_EQ(out.str(), "Saved MAP format: " + dir + "/back.map\n");
    // The upper-case extension must select the .map format just as the lower-case one does, or the
    // comparison with back.map fails.
    ASSERT_EQ(convert("in.map", "direct.MAP"), 0) << err.str();
    EXPECT_EQ(contents("back.map"), contents("direct.MAP"));
    // rfind with a start of 0 can match only at the beginning, so this tests that the file starts
    // with the banner line.
    EXPECT_EQ(contents("back.map").rfind("//////////////////////////////\n", 0), 0u);
    EXPECT_NE(contents("back.map").find(" door 0 0 0 "), std::string::npos);

    // A name without extension is saved as .xmp, as Save As does.
    ASSERT_EQ(convert("in.map", "plain"), 0) << err.str();
    EXPECT_EQ(contents("plain.xmp"), contents("mid.xmp"));
}

// Each layer's brush has its own texture, which serves as the marker for whether that layer was
// exported. The layer with "XMPstate" "1" is the hidden one.
TEST_F(convertFixture, visibleOnlyLeavesHiddenLayersOut) {
    file("layers.xmp", "{\n\"classname\" \"worldspawn\"\n"
                       "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"shown\"\n" +
                           cuboidText(0, 0, 0, 64, 64, 16, "floor") +
                           "}\n{\n\"classname\" \"layer\"\n\"XMPentityname\" \"off\"\n\"XMPstate\" "
                           "\"1\"\n" +
                           cuboidText(0, 0, 64, 64, 64, 80, "secret") + "}\n}\n");
    // Without the option the hidden layer is written too. This shows that its absence from
    // visible.map below comes from the option and not from the reader.
    ASSERT_EQ(convert("layers.xmp", "all.map"), 0) << err.str();
    EXPECT_NE(contents("all.map").find(" secret "), std::string::npos);
    ASSERT_EQ(convert("layers.xmp", "visible.map", {"--visible-only"}), 0) << err.str();
    EXPECT_EQ(contents("visible.map").find(" secret "), std::string::npos);
    // The layer's name must not remain either, not even as a comment line in the exported text.
    EXPECT_EQ(contents("visible.map").find("//off"), std::string::npos);
    EXPECT_NE(contents("visible.map").find(" floor "), std::string::npos);

    // The option with an .xmp output is refused as a bad command line, status 2, instead of being
    // ignored.
    EXPECT_EQ(convert("layers.xmp", "visible.xmp", {"--visible-only"}), 2);
    EXPECT_NE(err.str().find(".map output only"), std::string::npos);
}

TEST_F(convertFixture, parseProblemsArePrintedAndAMapReadAsItIsWrittenRaisesNoQuestion) {
    // A cube cut by planes through integer points. Its polygons are built from the planes it is
    // written with, so the question asked before saving broken brushes does not come up (it once
    // did: the check judged three snapped corners instead).
    const std::string cut = "{\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) t 0 0 0 1 1\n"
                            "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t 0 0 0 1 1\n"
                            "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) t 0 0 0 1 1\n"
                            "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) t 0 0 0 1 1\n"
                            "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n"
                            "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n"
                            "( 205 90 262 ) ( -77 209 29 ) ( 179 226 196 ) t 0 0 0 1 1\n"
                            "( 148 76 245 ) ( -135 -97 86 ) ( 193 142 190 ) t 0 0 0 1 1\n"
                            "( -31 28 62 ) ( -104 -67 -4 ) ( 18 244 161 ) t 0 0 0 1 1\n}\n";
    // The stray character stands after the last closing brace, so both entities have been read by
    // the time the parser meets it.
    file("broken.map", "{\n\"classname\" \"worldspawn\"\n" + cut +
                           "}\n{\n\"classname\" \"light\"\n"
                           "\"origin\" \"8 8 8\"\n} ! \n");
    // A parse problem does not make the conversion fail: the status stays 0, the problem goes to
    // the error stream, and what was read is still written, as the light shows.
    EXPECT_EQ(convert("broken.map", "broken.xmp"), 0) << err.str();
    EXPECT_EQ(err.str().find("warning:"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Parsing Error: An invalid char(!)"), std::string::npos) << err.str();
    EXPECT_NE(contents("broken.xmp").find("\"classname\" \"light\""), std::string::npos);
}

// Status 2 stands for a command line that cannot be accepted, and status 1 for an accepted command
// that fails on its files.
TEST_F(convertFixture, badArgumentsAndUnreadableMapsFail) {
    EXPECT_EQ(run({"convert", dir + "/only-one.map"}), 2);
    EXPECT_NE(err.str().find("usage: cindral-tool convert IN OUT"), std::string::npos);
    // The test creates neither file, yet the status must be 2 for the unknown option, not the 1
    // that an unreadable map gives.
    EXPECT_EQ(run({"convert", "a.map", "b.map", "--loud"}), 2);
    EXPECT_EQ(convert("missing.map", "out.xmp"), 1);
    EXPECT_NE(err.str().find("Can't find requested map"), std::string::npos) << err.str();
    // A failed read must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.xmp"));

    file("in.map", level);
    // The input is readable here, so the failure can come only from the output folder that does
    // not exist.
    EXPECT_EQ(run({"convert", dir + "/in.map", dir + "/no-such-folder/out.map"}), 1);
    EXPECT_NE(err.str().find("Error: Cannot create a file beside"), std::string::npos) << err.str();
}

} // namespace

namespace {

// The .map export settings come from the options store the editor saves.
TEST_F(convertFixture, exportSettingsComeFromTheOptionsStore) {
    // Points the settings store at the test's directory. It must be in place before the settings
    // run and stay until the conversion, since both have to find the same store.
    const scopedEnv config("XDG_CONFIG_HOME", dir);
    file("in.map", "{\n\"classname\" \"worldspawn\"\n" + cuboidText(0, 0, 0, 64, 64, 64) + "}\n");
    ASSERT_EQ(run({"settings", "--set", "Default WorldType=2", "--set", "Default Sounds=3"}), 0)
        << err.str();
    ASSERT_EQ(convert("in.map", "out.map"), 0) << err.str();
    // The input map has neither key, so finding them in the output shows that the export added
    // them from the saved options.
    const std::string text = contents("out.map");
    EXPECT_NE(text.find("\"worldtype\" \"2\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"sounds\" \"3\""), std::string::npos) << text;
}

} // namespace
