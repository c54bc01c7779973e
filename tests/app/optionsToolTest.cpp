// cindral-tool settings, run in-process.

#include "app/options.h"
#include "tool/commands.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// Gives an empty string for a file that does not exist, which the refusal test uses to see that
// nothing was written.
std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What one run of the tool leaves behind, with normal output and messages kept apart so that a
// test can tell which of the two a text went to.
struct toolRun {
    int status;
    std::string out;
    std::string err;
};

// Calls the tool's entry function directly with string streams, so no process is started and
// environment changes made by a test apply to it.
toolRun run(const toolArgs& args) {
    std::ostringstream out, err;
    const int status = runTool(args, out, err);
    return {status, out.str(), err.str()};
}

// A blank line in the middle counts as a line, but the newline at the end adds none. The line
// numbers checked below depend on this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives every test a new folder and a path for a settings file in it. The file itself is not
// created, so a test that needs one writes it first.
class settingsToolTest : public ::testing::Test {
  protected:
    settingsToolTest() {
        char pattern[] = "/tmp/cindral-tool-settings-XXXXXX";
        root = ::mkdtemp(pattern);
        file = root + "/registry.reg";
    }
    ~settingsToolTest() override { std::system(("rm -rf '" + root + "'").c_str()); }
    std::string root;
    std::string file;
};

TEST_F(settingsToolTest, printsTheOptionsAsTheEditorLoadsThem) {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // tool runs.
    std::ofstream(file) << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9]\n"
                           "\"Undo Levels\"=dword:00000000\n\"Gamma Red\"=\"250\"\n"
                           "\"Default WAD\"=\"q\\\\wad \\\"1\\\".wad\"\n\"VIS level\"=\"2\"\n"
                           "\"Bogus\n";
    // No --set is given, so this only prints. The bad last line does not fail the run; it is
    // reported and the other values still count.
    const toolRun r = run({"settings", "--file", file});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 96u); // 93 values, then the bindings' key
    // A value's line index is its place in the load list less one, and what is shown is the mended
    // value: gamma 250 becomes 100, and Undo Levels 0 becomes 10, written as 0000000a. VIS level
    // was stored as a string and keeps its default of 4.
    EXPECT_EQ(lines[0], "\"Gamma Red\"=\"100\"");
    EXPECT_EQ(lines[3], "\"Default WAD\"=\"q\\\\wad \\\"1\\\".wad\"");
    EXPECT_EQ(lines[12], "\"Undo Levels\"=dword:0000000a");
    EXPECT_EQ(lines[17], "\"VIS level\"=dword:00000004");
    EXPECT_EQ(lines[89], "\"PreviousGroup7\"=\"\"");
    EXPECT_EQ(lines[92], "\"VIS program\"=\"vis\"");
    EXPECT_EQ(lines[93], "");
    EXPECT_EQ(lines[94], "[HKEY_LOCAL_MACHINE\\Software\\cindral\\0.9\\boundEntities]");
    EXPECT_EQ(lines[95], "\"Num Classnames\"=dword:00000000");
    EXPECT_NE(r.err.find("line 8"), std::string::npos) << r.err; // the bad line is reported
    EXPECT_EQ(r.out.find("Version String"), std::string::npos);
}

TEST_F(settingsToolTest, setChangesValuesThroughTheSameValidationAndSaves) {
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    // Without --file the path comes from XDG_CONFIG_HOME. Nothing is stored there yet, so the run
    // succeeds, prints the defaults and says so on the error stream.
    const toolRun first = run({"settings"});
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.err.find("defaults"), std::string::npos) << first.err;
    EXPECT_NE(first.out.find("\"Quake executable\"=\"quakespasm\"\n"), std::string::npos);

    // Names match in any case and are saved in their own spelling. "abc" is accepted for a gamma
    // because it goes through the same reading as a load, 0 raised to 0.1, and a number may be
    // typed in hexadecimal.
    const toolRun r =
        run({"settings", "--set", "Undo Levels=0", "--set", "gamma blue=abc", "--set",
             "Compile Threds=255", "--set", "Quake directory=/opt/quake", "--set", "Key131=0x24"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string saved = readAll(root + "/cindral/registry.reg");
    for (const char* line :
         {"\"Undo Levels\"=dword:0000000a\n", "\"Gamma Blue\"=\"0.1\"\n",
          "\"Compile Threds\"=dword:000000ff\n", "\"Quake directory\"=\"/opt/quake\"\n",
          "\"Key131\"=dword:00000024\n"}) {
        // Checked in the file and in the output, since the tool prints the options as they are
        // after the change.
        EXPECT_NE(saved.find(line), std::string::npos) << line;
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
}

// Each case must end with status 2, a message and an untouched file. The whole command is checked
// before anything is saved: a good "Undo Levels=5" is not kept when the "Nope=1" after it is
// refused.
TEST_F(settingsToolTest, setRefusesWhatTheEditorWouldIgnoreAndSavesNothing) {
    const toolArgs refused[] = {
        {"settings", "--file", "F", "--set", "Default WAD=" + std::string(100, 'w')},
        {"settings", "--file", "F", "--set", "Previous0=" + std::string(512, 'p')},
        {"settings", "--file", "F", "--set", "Gamma Red=" + std::string(50, '1')},
        {"settings", "--file", "F", "--set", "Undo Levels=abc"},
        {"settings", "--file", "F", "--set", "Undo Levels=-1"},
        {"settings", "--file", "F", "--set", "Undo Levels=4294967296"},
        {"settings", "--file", "F", "--set", "Undo Levels=12 "},
        // Beyond what the field holds: it would keep the low bits (300 became 44).
        {"settings", "--file", "F", "--set", "Key00=300"},
        {"settings", "--file", "F", "--set", "Compile Threds=256"},
        {"settings", "--file", "F", "--set", "QBSP flags=65536"},
        {"settings", "--file", "F", "--set", "Version String=2"},
        {"settings", "--file", "F", "--set", "Undo Levels"},
        {"settings", "--file", "F", "--set", "Undo Levels=5", "--set", "Nope=1"},
        {"settings", "--file", "F", "extra"},
        {"settings", "--file", "F", "--set"},
    };
    // Taken by value, because the "F" in the list is replaced by this test's own path before the
    // run.
    for (toolArgs args : refused) {
        for (std::string& a : args)
            if (a == "F")
                a = file;
        const toolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(readAll(file), "") << args.back(); // nothing written
    }
    // The limits in the message follow the width of the field, here one byte.
    const toolRun range = run({"settings", "--file", file, "--set", "Key00=300"});
    EXPECT_NE(range.err.find("\"Key00\" needs a whole number from 0 to 255, not \"300\""),
              std::string::npos)
        << range.err;
    // The counterpart of the first refused case: 99 characters fit where 100 do not.
    const toolRun ok =
        run({"settings", "--file", file, "--set", "Default WAD=" + std::string(99, 'w')});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(readAll(file).find(std::string(99, 'w')), std::string::npos);
}

// A settings file kept elsewhere and linked in (as dotfiles often are) is saved through its link.
TEST_F(settingsToolTest, aLinkedSettingsFileIsSavedThroughItsLink) {
    const std::string real = root + "/dotfiles.reg";
    std::ofstream(real) << "REGEDIT4\n";
    // Renaming a new file onto the link's path would replace the link itself and leave the real
    // file as it was. The save therefore has to find the target first and replace that.
    ASSERT_EQ(::symlink(real.c_str(), file.c_str()), 0);
    const toolRun r = run({"settings", "--file", file, "--set", "Undo Levels=12"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readAll(real).find("\"Undo Levels\"=dword:0000000c"), std::string::npos);
    char to[512] = {};
    // readlink fails with -1 on an ordinary file, so a positive length shows that the link
    // survived.
    EXPECT_GT(::readlink(file.c_str(), to, sizeof to - 1), 0) << "the link stays a link";
}

} // namespace
