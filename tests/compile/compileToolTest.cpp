// cindral-tool compile end to end: the fake qbsp, light, vis and game started by the real POSIX
// launcher on a small sealed map in a folder whose name is full of shell characters, with the
// compile settings of the options store; and no process left behind by an interrupted compile.

#include "app/options.h"
#include "compile/compileOptions.h"
#include "compileTestFolder.h"
#include "platform/posix/posixProcessLauncher.h"
#include "platform/posix/regFile.h"
#include "support/mapFixtures.h"
#include "support/scopedEnv.h"
#include "tool/commands.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string FAKE_TOOLS = CINDRAL_FAKE_TOOLS_DIR;

// A closed room of six walls with a player start and a light inside.
std::string sealedRoom(const std::string& extraWorldKeys = "") {
    return "{\n\"classname\" \"worldspawn\"\n" + extraWorldKeys +
           cuboidText(0, 0, 0, 256, 256, 16) + cuboidText(0, 0, 240, 256, 256, 256) +
           cuboidText(0, 0, 16, 16, 256, 240) + cuboidText(240, 0, 16, 256, 256, 240) +
           cuboidText(16, 0, 16, 240, 16, 240) + cuboidText(16, 240, 16, 240, 256, 240) +
           "}\n{\n\"classname\" \"info_player_start\"\n\"origin\" \"128 128 64\"\n}\n"
           "{\n\"classname\" \"light\"\n\"origin\" \"128 128 200\"\n}\n";
}

// Runs in `folder` for the length of a test (the backup goes to the current folder).
class scopedFolder {
  public:
    explicit scopedFolder(const std::string& folder) : previous(fs::current_path()) {
        fs::current_path(folder);
    }
    ~scopedFolder() { fs::current_path(previous); }
    scopedFolder(const scopedFolder&) = delete;
    scopedFolder& operator=(const scopedFolder&) = delete;

  private:
    fs::path previous;
};

// Times differ from run to run; the system line from machine to machine.
std::string withoutTimes(const std::string& text) {
    static const std::regex times("[0-9]+:[0-9][0-9]");
    static const std::regex system("Run on a [^\n]*\n");
    return std::regex_replace(std::regex_replace(text, times, "m:ss"), system, "Run on a ...\n");
}

std::vector<std::vector<std::string>> fakeRecords(const std::string& file) {
    std::vector<std::vector<std::string>> records;
    std::istringstream in(readWholeFile(file));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t begin = 0;
        for (std::size_t tab; (tab = line.find('\t', begin)) != std::string::npos; begin = tab + 1)
            fields.push_back(line.substr(begin, tab - begin));
        fields.push_back(line.substr(begin));
        records.push_back(fields);
    }
    return records;
}

class compileToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        fs::create_directories(mapFolder);
        fs::create_directories(folder / "config/cindral");
        fs::create_directories(quakeFolder + "/id1"); // an installed game
        writeWholeFile(mapFile, sealedRoom());
    }

    // The compile settings of the options store, as a mapper would set them.
    void settings(uint32_t flags, const std::string& qbspParams = "-notex") {
        regFileSettingsStore store(defaultSettingsPath());
        settingsKey& key = store.createKey(SETTINGS_KEY);
        key.writeString(QBSP_PROGRAM_VALUE, FAKE_TOOLS + "/qbsp");
        key.writeString(LIGHT_PROGRAM_VALUE, FAKE_TOOLS + "/light");
        key.writeString(VIS_PROGRAM_VALUE, FAKE_TOOLS + "/vis");
        key.writeString("Quake directory", quakeFolder);
        key.writeString("Quake executable", FAKE_TOOLS + "/quake");
        key.writeString("QBSP params", qbspParams);
        key.writeDword("QBSP flags", flags);
        key.writeDword("Compile Threds", 2);
        ASSERT_TRUE(store.commit()) << store.error();
    }

    int compile(const toolArgs& extra = {}) {
        toolArgs args{"compile", mapFile};
        args.insert(args.end(), extra.begin(), extra.end());
        out.str({});
        err.str({});
        const scopedFolder inFolder(folder.path);
        return runTool(args, out, err);
    }

    compileTestFolder folder;
    const scopedEnv config{"XDG_CONFIG_HOME", folder / "config"};
    const scopedEnv log{"CINDRAL_FAKE_LOG", folder / "fake.log"};
    const scopedEnv noHang{"CINDRAL_FAKE_HANG", std::nullopt};
    const std::string mapFolder = folder / "my maps; $(touch pwned) 'it\"s'";
    const std::string mapFile = mapFolder + "/tiny.map";
    const std::string quakeFolder = folder / "quake dir";
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(compileToolTest, allFourStagesRunOnASealedMap) {
    settings(compileFlag::standard | compileFlag::extraSampling);
    ASSERT_EQ(compile({"--log", folder / "compile.log"}), 0) << err.str() << out.str();

    const std::string base = mapFolder + "/tiny-compile";
    const std::string list = FAKE_TOOLS + "/qbsp -threads 2 -notex     " + base + ".map\n" +
                             "Qbsp started\n"
                             "Qbsping successful, time elaspsed: 0:00\n" +
                             FAKE_TOOLS + "/light -threads 2  -extra " + base + ".bsp\n" +
                             "Light started\n"
                             "Lighting successful, time elaspsed: 0:00\n" +
                             FAKE_TOOLS + "/vis -threads 2  -fast  " + base + ".bsp\n" +
                             "Vis started\n"
                             "Vissing successful, time elaspsed: 0:00\n" +
                             FAKE_TOOLS + "/quake  +map tiny\n" +
                             "Quake launched\n"
                             "Quake closed, time elaspsed: 0:00\n"
                             "Compiling finished\n";
    EXPECT_EQ(withoutTimes(out.str()), withoutTimes(list));
    EXPECT_EQ(withoutTimes(readWholeFile(folder / "compile.log")),
              withoutTimes("---   Compiler overview output\n"
                           "---   Generated by Cindral version 1.01\n"
                           "Run on a system\n"
                           "Source: " +
                           base +
                           "\n\n"
                           "* QBSP *\n"
                           "\n"
                           "Extra params: -notex\n"
                           "* LIGHT *\n"
                           "Extra sampling\n"
                           "* VIS *\n"
                           "Fast approximation\n"
                           "* QUAKE *\n"
                           "\n\n\n" +
                           list));

    // Each tool ran in the map's folder and got its file as exactly one argument.
    const auto records = fakeRecords(folder / "fake.log");
    ASSERT_EQ(records.size(), 4u);
    using fields = std::vector<std::string>;
    EXPECT_EQ(records[0], (fields{"qbsp", mapFolder, "-threads", "2", "-notex", base + ".map"}));
    EXPECT_EQ(records[1], (fields{"light", mapFolder, "-threads", "2", "-extra", base + ".bsp"}));
    EXPECT_EQ(records[2], (fields{"vis", mapFolder, "-threads", "2", "-fast", base + ".bsp"}));
    EXPECT_EQ(records[3], (fields{"quake", quakeFolder, "+map", "tiny"}));
    EXPECT_FALSE(fs::exists(mapFolder + "/pwned"));
    EXPECT_FALSE(fs::exists(folder / "pwned"));

    // The level went into the game's folder; the mapper's file is untouched; the backup is made.
    EXPECT_EQ(readWholeFile(quakeFolder + "/id1/maps/tiny.bsp"), readWholeFile(base + ".bsp"));
    EXPECT_EQ(readWholeFile(mapFile), sealedRoom());
    EXPECT_NE(readWholeFile(folder / "autoback.xmp").find("\"XMPversion\""), std::string::npos);
    EXPECT_NE(readWholeFile(base + ".map").find("\"info_player_start\""), std::string::npos);
}

TEST_F(compileToolTest, aLeakIsReportedAndVisFailsOnIt) {
    writeWholeFile(mapFile, sealedRoom("\"fakeleak\" \"1\"\n"));
    settings(compileFlag::standard);
    EXPECT_EQ(compile({"--no-game"}), 1);
    const std::string shown = withoutTimes(out.str());
    EXPECT_NE(shown.find("Qbsping successful, time elaspsed: m:ss\nMap has leaks\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Vissing unsuccessful! Time elaspsed: m:ss\n"
                         "Vis exited with status 1\n"
                         "Compiling finished\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Quake"), std::string::npos);
    EXPECT_EQ(fakeRecords(folder / "fake.log").size(), 3u);
    // The leak's point file goes along for the game's "pointfile" command.
    EXPECT_TRUE(fs::exists(quakeFolder + "/id1/maps/tiny.pts"));
}

// On a machine without the game the compile makes no game folder of its own, says why the level
// was not copied, and runs no game.
TEST_F(compileToolTest, withoutTheGameTheLevelIsNotCopiedAndNoFolderIsMade) {
    fs::remove_all(quakeFolder);
    settings(compileFlag::standard);
    EXPECT_EQ(compile(), 1);
    const std::string shown = withoutTimes(out.str());
    EXPECT_NE(shown.find("Quake directory not found: " + quakeFolder + "\n"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Quake launched"), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(quakeFolder));
}

TEST_F(compileToolTest, aToolThatOnlyPrintsItsHelpIsNoSuccess) {
    // The spelling the tools do not know: they print their help and exit with status 0.
    settings(compileFlag::standard, "-threds 2");
    EXPECT_EQ(compile(), 1);
    EXPECT_NE(
        withoutTimes(out.str()).find("Qbsp started\n"
                                     "Qbsping unsuccessful! Time elaspsed: m:ss\n"
                                     "Qbsp exited with status 0 without writing the level file\n"),
        std::string::npos)
        << out.str();
    EXPECT_EQ(fakeRecords(folder / "fake.log").size(), 1u);
}

TEST_F(compileToolTest, wrongArgumentsAreRefused) {
    settings(compileFlag::standard);
    EXPECT_EQ(runTool({"compile"}, out, err), 2);
    EXPECT_EQ(runTool({"compile", mapFile, "--bogus"}, out, err), 2);
    EXPECT_EQ(runTool({"compile", folder / "missing.map"}, out, err), 1);
}

TEST_F(compileToolTest, noProcessOutlivesAnInterruptedCompile) {
    settings(compileFlag::standard);
    const scopedEnv hang("CINDRAL_FAKE_HANG", "vis");
    const scopedEnv pidFile("CINDRAL_FAKE_PIDS", folder / "pids");
    posixProcessLauncher launcher;
    std::string error;
    auto tool = launcher.start({CINDRAL_TOOL_PATH, {"compile", mapFile}, folder.path}, error);
    ASSERT_TRUE(tool) << error;

    // vis has started its helper; both ignore SIGTERM.
    std::vector<int> pids;
    for (auto end = std::chrono::steady_clock::now() + 30s;
         pids.empty() && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(20ms)) {
        std::istringstream in(readWholeFile(folder / "pids"));
        int vis = 0, helper = 0;
        if (in >> vis >> helper)
            pids = {vis, helper};
    }
    ASSERT_EQ(pids.size(), 2u) << "the fake vis never started";

    ::kill(tool->id(), SIGTERM);
    std::optional<processExit> exit;
    for (auto end = std::chrono::steady_clock::now() + 30s;
         !exit && std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms))
        exit = tool->poll();
    ASSERT_TRUE(exit) << "cindral-tool did not end";
    EXPECT_EQ(exit->code, 1);
    EXPECT_FALSE(exit->signalled);
    for (int pid : pids) {
        // Gone, or a zombie left for whoever inherited it: it runs no more either way.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        if (std::getline(stat, text)) {
            EXPECT_EQ(text[text.rfind(')') + 2], 'Z') << pid << " still runs";
        }
    }
    // The game was never started.
    for (const auto& record : fakeRecords(folder / "fake.log"))
        EXPECT_NE(record[0], "quake");
}

} // namespace
