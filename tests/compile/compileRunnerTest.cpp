// The stage runner driven by the fake launcher and a clock of the test's own: the overview's list
// lines for each way a stage can end, cancel, auto-close, the copy into the game's folder and
// what happens to processes when the overview goes away.

#include "compile/compileRunner.h"
#include "compileTestFolder.h"
#include "support/fakeLauncher.h"
#include "support/fakePrompts.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using lines = std::vector<std::string>;
namespace fs = std::filesystem;
using namespace compileFlag;

// Runs a real compileRunner without real processes. The launcher only records what it is asked to
// start, the clock is the member now, and the test itself writes the files a tool would leave.
// What the runner reports is collected in order, so a test can compare the whole list.
class compileRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        paths = compilePathsFor(folder / "e1m1.xmp");
        settings.quakeDirectory = folder / "quake";
        settings.quakeExecutable = "quake";
        // Without id1 the runner takes the game as not installed, and would neither copy the level
        // nor launch.
        fs::create_directories(folder / "quake/id1"); // an installed game
    }

    // The runner with the settings as the test has set them.
    compileRunner& make(uint16_t flags) {
        runner.reset(); // the overview before closes first, giving up its claim on the map
        // Only the flags are replaced. Whatever else a test has changed in settings stays in force
        // for the runners it makes later.
        settings.flags = flags;
        compileRequest request;
        request.settings = settings;
        request.paths = paths;
        // The claim is keyed by the export file and moves into the runner with the request. Taking
        // it while another runner holds it would fail.
        request.claim = compileClaim::take(paths.exportFile);
        compileEvents events;
        // The callbacks hold a pointer to the fixture. That is sound because runner is the last
        // member and is destroyed before the lists they write to.
        events.line = [this](const std::string& l) { shown.push_back(l); };
        events.elapsed = [this](const std::string& t) { elapsed.push_back(t); };
        events.beep = [this] { ++beeps; };
        events.autoClose = [this] { ++autoCloses; };
        // Tool output goes into the same list with a prefix, so the tests can check its order
        // against the runner's own lines.
        events.output = [this](const std::string& text) { shown.push_back("output: " + text); };
        // The clock is read through now at each call, in milliseconds, so a test moves time
        // forward by changing that member.
        runner = std::make_unique<compileRunner>(
            std::move(request), launcher, [this] { return now; }, std::move(events));
        return *runner;
    }

    // What the tools leave on disk.
    void writeLevel() { appendToFile(paths.levelFile(), "level;"); }
    // Both helpers append, so a second write makes the file longer. Rewriting the same text could
    // leave only the timestamp to tell the old file from the new one.
    void writePortals() { appendToFile(paths.portalFile(), "PRT1;"); }

    // The last process ends after `seconds` with `status`; the runner's next tick sees it.
    void endAfter(int seconds, int status = 0) {
        // The clock moves before the process ends and the runner ticks, since the time shown for
        // the stage is taken during that tick.
        now += uint64_t(seconds) * 1000;
        launcher.finish(status);
        // One tick both reports the end and starts the next stage, so after this launcher.last()
        // may already be another process.
        runner->tick();
    }

    compileTestFolder folder;
    compilePaths paths;
    compileSettings settings;
    fakeLauncher launcher;
    fakePrompts prompts;
    // The start is far from zero on purpose. A runner that showed the clock itself instead of the
    // difference would print 83:20 for a stage that took no time.
    uint64_t now = 5000000;
    lines shown;
    lines elapsed;
    int beeps = 0;
    int autoCloses = 0;
    // Last in the list, so it is destroyed first: its destructor may still end a tool through
    // launcher.
    std::unique_ptr<compileRunner> runner;
};

// No level file exists here. The copy skips it silently, so the first line listed is already the
// game's command.
TEST_F(compileRunnerTest, gameOnly) {
    compileRunner& r = make(runGame);
    r.start();
    EXPECT_EQ(shown, (lines{"/fake/bin/quake  +map e1m1", "Quake launched"}));
    ASSERT_EQ(launcher.processes.size(), 1u);
    const processRequest& game = launcher.last().request;
    EXPECT_EQ(game.program, "/fake/bin/quake");
    // The game is given the map's name and not "e1m1-compile", because the copy in its maps folder
    // is named e1m1.bsp.
    EXPECT_EQ(game.arguments, (lines{"+map", "e1m1"}));
    EXPECT_EQ(game.workingDirectory, folder / "quake");
    // The tools have this set. The game does not, and it is also left running when the overview
    // goes away.
    EXPECT_FALSE(game.endGroupWithLeader);
    EXPECT_TRUE(r.timerActive());

    // A tick during a stage only updates the elapsed time and adds no line to the list.
    now += 41000;
    r.tick();
    EXPECT_EQ(elapsed, (lines{"0:41"}));
    EXPECT_EQ(shown.size(), 2u);

    // 41 seconds have passed already, and one more gives 0:42, so the time counts from the launch
    // and not from the last tick.
    endAfter(1);
    EXPECT_EQ(shown, (lines{"/fake/bin/quake  +map e1m1", "Quake launched",
                            "Quake closed, time elaspsed: 0:42", "Compiling finished"}));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(r.timerActive());
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.stage(), compileStage::none);
}

TEST_F(compileRunnerTest, aGameInItsFolderIsPreferredToOneOnThePath) {
    fs::create_directories(folder / "quake");
    // The configured name "quake" is looked for in the Quake directory first, and this file makes
    // that search succeed before the path is tried.
    writeWholeFile(folder / "quake/quake", "#!/bin/sh\n");
    make(runGame).start();
    EXPECT_EQ(launcher.last().request.program, folder / "quake/quake");
    // An absolute path is used as it stands.
    settings.quakeExecutable = "/usr/games/quakespasm";
    // The list belongs to the fixture and is carried over from runner to runner, so it is emptied
    // before the next one is judged.
    shown.clear();
    make(runGame).start();
    EXPECT_EQ(shown.front(), "/usr/games/quakespasm  +map e1m1");
}

// Once qbsp has succeeded, its portal file tells how the map turned out. A missing one is reported
// as a leak, as not filled when noFill is set, and not at all with onlyEntities.
TEST_F(compileRunnerTest, qbspWithAndWithoutAPortalFile) {
    const struct {
        const char* name;
        uint16_t extraFlags;
        bool stalePortalFile; // from an earlier run
        bool writesPortals;
        lines expected; // after "Qbsp started"
    } cases[] = {
        {"sealed", 0, false, true, {"Qbsping successful, time elaspsed: 1:05"}},
        {"leak", 0, false, false, {"Qbsping successful, time elaspsed: 1:05", "Map has leaks"}},
        {"no fill",
         noFill,
         false,
         false,
         {"Qbsping successful, time elaspsed: 1:05", "Map was not filled"}},
        {"leak beside an old portal file",
         0,
         true,
         false,
         {"Qbsping successful, time elaspsed: 1:05", "Map has leaks"}},
        {"only entities writes no portals",
         onlyEntities,
         false,
         false,
         {"Qbsping successful, time elaspsed: 1:05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left portals behind, which would make a leak look sealed.
        fs::remove(paths.portalFile());
        if (c.stalePortalFile)
            writePortals();
        shown.clear();
        // Light is requested as well, so that its command line proves the compile continued after
        // qbsp.
        compileRunner& r = make(runQbsp | runLight | c.extraFlags);
        r.start();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], "Qbsp started");
        // The level is written in every case, so qbsp counts as successful and only the portal
        // file makes the difference.
        writeLevel();
        if (c.writesPortals)
            writePortals();
        endAfter(65);
        lines expected = c.expected;
        // The command line depends on the flags, so the first two lines are taken over as shown
        // and only what follows them is really compared.
        expected.insert(expected.begin(), shown.begin(), shown.begin() + 2);
        expected.push_back("/fake/bin/light    " + paths.levelFile());
        expected.push_back("Light started"); // the compile goes on either way
        EXPECT_EQ(shown, expected);
        // Light is ended without a tick, so nothing more is listed and no process is left for the
        // next make to terminate.
        launcher.finish(0);
    }
}

// Success needs both a status of 0 and a level written by this run. Each case breaks one of the
// two, and no later stage may then work on the old level.
TEST_F(compileRunnerTest, qbspFailingEndsTheCompile) {
    const struct {
        const char* name;
        bool writes;
        int status;
        lines expected;
    } cases[] = {
        {"no level file",
         false,
         0,
         {"Qbsping unsuccessful! Time elaspsed: 0:10",
          "Qbsp exited with status 0 without writing the level file"}},
        {"error status",
         true,
         1,
         {"Qbsping unsuccessful! Time elaspsed: 0:10", "Qbsp exited with status 1"}},
    };
    // A level file of an earlier run is there: only one written by this run counts.
    writeLevel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        // Processes of the case before are dropped, so that the count of one below speaks for this
        // case alone.
        launcher.processes.clear();
        compileRunner& r = make(runQbsp | runLight | runVis | runGame);
        r.start();
        if (c.writes)
            writeLevel();
        endAfter(10, c.status);
        lines expected = {"/fake/bin/qbsp       " + paths.exportFile, "Qbsp started"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(launcher.processes.size(), 1u);
        EXPECT_FALSE(r.timerActive());
        EXPECT_TRUE(r.finished());
        EXPECT_FALSE(r.succeeded());
        // The beep marks a compile that ran to its end, and this one stopped at its first stage.
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(compileRunnerTest, aFailedStart) {
    // qbsp cannot start: nothing else runs on an old level.
    launcher.failing.insert("/fake/bin/qbsp");
    compileRunner& r = make(standard);
    r.start();
    EXPECT_EQ(shown, (lines{"/fake/bin/qbsp       " + paths.exportFile, "Failed to spawn qbsp!",
                            "Cannot start /fake/bin/qbsp: No such file or directory",
                            "Qbsping unsuccessful! Time elaspsed: 0:00"}));
    // attempts also counts starts that failed, unlike processes, so one attempt means that light,
    // vis and the game were not even tried.
    EXPECT_EQ(launcher.attempts.size(), 1u);
    EXPECT_FALSE(r.timerActive());
    EXPECT_FALSE(r.succeeded());

    // light cannot start: it is listed and skipped, vis runs.
    shown.clear();
    launcher.attempts.clear();
    // The assignment replaces the whole set, so qbsp is no longer among the failing programs.
    launcher.failing = {"/fake/bin/light"};
    writeLevel();
    writePortals();
    // make destroys the runner before it, so r is a dangling reference from here on and only r2
    // may be used.
    compileRunner& r2 = make(runLight | runVis | visFast);
    r2.start();
    EXPECT_EQ(shown, (lines{"/fake/bin/light    " + paths.levelFile(), "Failed to spawn light!",
                            "Cannot start /fake/bin/light: No such file or directory",
                            "/fake/bin/vis   -fast  " + paths.levelFile(), "Vis started"}));
    writeLevel();
    endAfter(2);
    EXPECT_EQ(shown.back(), "Compiling finished");
    // Vis ended well and the list says finished, but the failure of light is remembered for the
    // whole compile.
    EXPECT_FALSE(r2.succeeded());
}

TEST_F(compileRunnerTest, aProgramNotOnThePathIsShownAsConfigured) {
    // missing makes the search on the path fail, so the name stays as configured. failing then has
    // to hold that bare name, because it is what gets started.
    launcher.missing.insert("light");
    launcher.failing.insert("light");
    writeLevel();
    make(runLight).start();
    EXPECT_EQ(shown.front(), "light    " + paths.levelFile());
    EXPECT_EQ(shown[1], "Failed to spawn light!");
}

TEST_F(compileRunnerTest, cancelDuringVis) {
    writeLevel();
    writePortals();
    compileRunner& r = make(runVis | runGame);
    r.start();
    ASSERT_EQ(shown.back(), "Vis started");
    // 3400 milliseconds are shown as 0:03, because the time is cut to whole seconds and not
    // rounded.
    now += 3400;
    EXPECT_TRUE(r.cancellable());
    r.cancel();
    EXPECT_EQ(shown.back(), "Vissing cancelled after 0:03");
    // Cancelling ends the process and also gives up its handle at once, without waiting for
    // another tick.
    EXPECT_TRUE(launcher.last().terminated);
    EXPECT_TRUE(launcher.last().handleGone);
    EXPECT_FALSE(r.timerActive());
    EXPECT_EQ(r.stage(), compileStage::none);
    EXPECT_FALSE(r.succeeded());
    // The game is not started, and a late tick or a second cancel changes nothing.
    const lines before = shown;
    now += 1000;
    r.tick();
    r.cancel();
    EXPECT_EQ(shown, before);
    EXPECT_EQ(launcher.processes.size(), 1u);
}

// The game is the one stage cancel leaves alone. The call does nothing, the timer keeps running,
// and the end of the game is still reported as usual.
TEST_F(compileRunnerTest, cancelIsIgnoredDuringTheGame) {
    compileRunner& r = make(runGame);
    r.start();
    EXPECT_FALSE(r.cancellable());
    r.cancel();
    EXPECT_FALSE(launcher.last().terminated);
    EXPECT_TRUE(r.timerActive());
    EXPECT_EQ(shown.back(), "Quake launched");
    endAfter(5);
    EXPECT_EQ(shown.back(), "Compiling finished");
}

TEST_F(compileRunnerTest, lightExitingWithOneIsNotASuccess) {
    writeLevel();
    writePortals();
    compileRunner& r = make(runLight | runVis);
    r.start();
    // Light did change the level, so its status of 1 is the only reason for the failure.
    writeLevel();
    endAfter(7, 1);
    // Vis has to change the level as well, or it would be listed as unsuccessful despite its
    // status of 0.
    writeLevel();
    endAfter(2);
    EXPECT_EQ(shown,
              (lines{"/fake/bin/light    " + paths.levelFile(), "Light started",
                     "Lighting unsuccessful! Time elaspsed: 0:07", "Light exited with status 1",
                     "/fake/bin/vis     " + paths.levelFile(), "Vis started",
                     "Vissing successful, time elaspsed: 0:02", "Compiling finished"}));
    // Unlike a failing qbsp, a failing light does not stop the compile, but a later success does
    // not make up for it.
    EXPECT_FALSE(r.succeeded());
}

TEST_F(compileRunnerTest, lightOrVisThatChangeNothingOrDieAreNotASuccess) {
    writeLevel();
    writePortals();
    compileRunner& r = make(runLight | runVis);
    r.start();
    endAfter(1); // status 0, the level untouched: the tool only printed its help
    // The process is ended by a signal here, so there is no exit status. endAfter would give it
    // one, which is why the clock and the tick are moved by hand.
    launcher.kill(SIGSEGV);
    now += 1000;
    r.tick();
    EXPECT_EQ(shown, (lines{"/fake/bin/light    " + paths.levelFile(), "Light started",
                            "Lighting unsuccessful! Time elaspsed: 0:01",
                            "Light exited with status 0 without changing the level file",
                            "/fake/bin/vis     " + paths.levelFile(), "Vis started",
                            "Vissing unsuccessful! Time elaspsed: 0:01", "Vis ended by signal 11",
                            "Compiling finished"}));
}

TEST_F(compileRunnerTest, theWholeChainCopiesTheLevelAndStartsTheGame) {
    settings.threads = 2;
    // The files are written while the process is being started. The runner must therefore note the
    // level's state before it starts a tool: noted afterwards, the change would be missed and the
    // stage called unsuccessful.
    launcher.onStart = [&](const processRequest& request) {
        if (request.program == "/fake/bin/qbsp") {
            writeLevel();
            writePortals();
        } else if (request.program != "/fake/bin/quake") {
            writeLevel();
        }
    };
    compileRunner& r = make(standard);
    r.start();
    // The three calls end qbsp, light and vis. Each tick starts the next stage, and the third one
    // copies the level and launches the game as the fourth process.
    endAfter(3);
    endAfter(4);
    endAfter(5);
    // The tools ran in the map's folder, each on its file as one argument.
    ASSERT_EQ(launcher.processes.size(), 4u);
    // The option and its number are two separate arguments. With a thread count of 0, as in the
    // other tests, neither is passed.
    EXPECT_EQ(launcher.processes[0]->request.arguments, (lines{"-threads", "2", paths.exportFile}));
    EXPECT_EQ(launcher.processes[2]->request.arguments,
              (lines{"-threads", "2", "-fast", paths.levelFile()}));
    // Only the three tools are checked, as the game runs in the Quake directory instead.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(launcher.processes[i]->request.workingDirectory, folder.path);
        EXPECT_TRUE(launcher.processes[i]->request.endGroupWithLeader);
    }
    // The level is in the game's maps folder, made for it, before the game starts.
    EXPECT_EQ(readWholeFile(folder / "quake/id1/maps/e1m1.bsp"), readWholeFile(paths.levelFile()));
    // No tool wrote a point file, so none may turn up in the game's folder.
    EXPECT_FALSE(fs::exists(folder / "quake/id1/maps/e1m1.pts"));
    endAfter(60);
    // Every option has a fixed place in the line shown, and an unused one leaves its blanks
    // behind. The arguments checked above hold no such blanks.
    EXPECT_EQ(shown,
              (lines{"/fake/bin/qbsp -threads 2      " + paths.exportFile, "Qbsp started",
                     "Qbsping successful, time elaspsed: 0:03",
                     "/fake/bin/light -threads 2   " + paths.levelFile(), "Light started",
                     "Lighting successful, time elaspsed: 0:04",
                     "/fake/bin/vis -threads 2  -fast  " + paths.levelFile(), "Vis started",
                     "Vissing successful, time elaspsed: 0:05", "/fake/bin/quake  +map e1m1",
                     "Quake launched", "Quake closed, time elaspsed: 1:00", "Compiling finished"}));
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(beeps, 1);
}

TEST_F(compileRunnerTest, withEveryRunOffTheLevelIsStillCopied) {
    writeLevel();
    // The point file travels with the level and is also renamed, from e1m1-compile.pts to
    // e1m1.pts.
    writeWholeFile(paths.pointFile(), "0 0 0\n");
    // The flag asks for no stage at all, so start does the copy and finishes the compile before it
    // returns.
    compileRunner& r = make(saveOnlyVisible);
    r.start();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(r.finished());
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(readWholeFile(folder / "quake/id1/maps/e1m1.bsp"), "level;");
    EXPECT_EQ(readWholeFile(folder / "quake/id1/maps/e1m1.pts"), "0 0 0\n");
}

// Without the game installed nothing is made in its place (~/quake/id1/maps once appeared on
// every compile): the overview says so and the game is not started.
TEST_F(compileRunnerTest, withoutTheGameNothingIsCopiedAndTheGameIsSkipped) {
    // The quake folder itself stays, so it is the missing id1 that makes the runner report the
    // directory as not found.
    fs::remove_all(folder / "quake/id1");
    writeLevel();
    compileRunner& r = make(runGame);
    r.start();
    EXPECT_EQ(shown, (lines{"Quake directory not found: " + (folder / "quake")}));
    // The game was requested, but the refused copy ends the compile before any launch, and it
    // counts as not succeeded.
    EXPECT_TRUE(launcher.processes.empty());
    EXPECT_FALSE(fs::exists(folder / "quake/id1"));
    EXPECT_FALSE(r.succeeded());
    EXPECT_TRUE(r.finished());
}

TEST_F(compileRunnerTest, aFailedCopyIsListed) {
    writeLevel();
    // A file where the maps folder should be.
    fs::create_directories(folder / "quake/id1");
    // A plain file under that name keeps the folder from being created, whatever rights the test
    // runs with.
    writeWholeFile(folder / "quake/id1/maps", "");
    compileRunner& r = make(0);
    r.start();
    ASSERT_EQ(shown.size(), 1u);
    // rfind with position 0 only asks whether the line starts with this text. The reason after the
    // colon comes from the system and is not compared.
    EXPECT_EQ(shown[0].rfind("Cannot create the folder " + (folder / "quake/id1/maps") + ": ", 0),
              0u);
    EXPECT_FALSE(r.succeeded());
}

TEST_F(compileRunnerTest, autoCloseAfterTheLastStage) {
    writeLevel();
    compileRunner& r = make(runLight | autoClose);
    r.start();
    writeLevel();
    endAfter(2);
    // The event is sent once and the beep still sounds. Closing the window is left to whoever
    // receives the event.
    EXPECT_EQ(autoCloses, 1);
    EXPECT_EQ(beeps, 1);
    // The window is going away: no "Compiling finished".
    EXPECT_EQ(shown.back(), "Lighting successful, time elaspsed: 0:02");
    EXPECT_FALSE(r.timerActive());
}

// A leak or an unfilled map does not fail a stage, yet either keeps the overview open like a real
// failure does, so that the mapper can read the line.
TEST_F(compileRunnerTest, autoCloseOnlyAfterACleanCompile) {
    const struct {
        const char* name;
        uint16_t flags;
        int status;
        bool writesPortals;
        std::string lastStageLine;
    } cases[] = {
        {"leak", runQbsp, 0, false, "Map has leaks"},
        {"not filled", runQbsp | noFill, 0, false, "Map was not filled"},
        {"failed stage", runQbsp, 1, true, "Qbsp exited with status 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        autoCloses = 0;
        fs::remove(paths.portalFile());
        // Light follows in the first two cases, which shows that its later success does not bring
        // the closing back.
        compileRunner& r = make(c.flags | runLight | autoClose);
        r.start();
        writeLevel();
        if (c.writesPortals)
            writePortals();
        endAfter(1, c.status);
        // After a leak or an unfilled map light is running now. A qbsp that failed has stopped the
        // timer, and there is nothing left to end.
        if (r.timerActive()) { // light
            writeLevel();
            endAfter(1);
        }
        EXPECT_EQ(autoCloses, 0);
        EXPECT_FALSE(r.mayAutoClose());
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.lastStageLine), shown.end());
        // The overview stays: it says the compile is over.
        if (c.status == 0) {
            // A qbsp that failed ends the list with its own lines, so the closing line is only
            // expected for status 0.
            EXPECT_EQ(shown.back(), "Compiling finished");
        }
    }
}

TEST_F(compileRunnerTest, aToolsOutputComesBeforeTheLineOfItsEnd) {
    writeLevel();
    compileRunner& r = make(runLight | runGame);
    r.start();
    EXPECT_TRUE(launcher.last().request.captureOutput);
    launcher.last().output = "Lighting e1m1\n";
    // Output is passed on while the tool is still running, without waiting for a tick.
    r.readOutput();
    // This part is not fetched by the test. The tick that sees the end has to read what is left
    // before it lists the result, or the last output would follow the line of its end.
    launcher.last().output = "50%...100%\n";
    writeLevel();
    endAfter(3);
    EXPECT_EQ(shown, (lines{"/fake/bin/light    " + paths.levelFile(), "Light started",
                            "output: Lighting e1m1\n", "output: 50%...100%\n",
                            "Lighting successful, time elaspsed: 0:03",
                            "/fake/bin/quake  +map e1m1", "Quake launched"}));
    // The game's output is the game's own.
    EXPECT_FALSE(launcher.last().request.captureOutput);
    // What a cancelled tool wrote last is shown too.
    make(runLight).start();
    launcher.last().output = "interrupted\n";
    runner->cancel();
    // The last line is the one about the cancelling, so the output has to stand just before it.
    EXPECT_EQ(shown[shown.size() - 2], "output: interrupted\n");
}

// Light succeeds and only the launch fails. That is told both in a prompt and in the list, and it
// holds back the beep and the automatic closing.
TEST_F(compileRunnerTest, aGameThatCannotStartIsReportedWithoutBeep) {
    writeLevel();
    launcher.failing.insert("/fake/bin/quake");
    compileRunner& r = make(runLight | runGame | autoClose);
    r.start();
    writeLevel();
    endAfter(1);
    EXPECT_EQ(prompts.textsWithCaption("Error"),
              (lines{"Can't find quake.exe! Check Quake's directory in the options."}));
    EXPECT_EQ(
        shown,
        (lines{"/fake/bin/light    " + paths.levelFile(), "Light started",
               "Lighting successful, time elaspsed: 0:01", "/fake/bin/quake  +map e1m1",
               "Cannot start /fake/bin/quake: No such file or directory", "Compiling finished"}));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(autoCloses, 0);
    // The stage stays at the game after a failed launch, whereas it returns to none once a game
    // has run and closed.
    EXPECT_EQ(r.stage(), compileStage::game);
    EXPECT_FALSE(r.succeeded());
}

TEST_F(compileRunnerTest, aMapNameThatWouldInjectCommandsIsNotLaunched) {
    // make copies paths into the request, so the new name has to be set before it is called.
    paths = compilePathsFor(folder / "my map;quit.xmp");
    writeLevel();
    compileRunner& r = make(runGame);
    r.start();
    EXPECT_EQ(shown, (lines{"Quake not launched: the map name \"my map;quit\" cannot go on the "
                            "game's command line (it holds blanks or control characters)"}));
    // The name is refused before any launch: not even a failed attempt is recorded.
    EXPECT_TRUE(launcher.attempts.empty());
    // The compile itself went on: the level was copied.
    EXPECT_TRUE(fs::exists(folder / "quake/id1/maps/my map;quit.bsp"));
    EXPECT_FALSE(r.succeeded());
}

TEST_F(compileRunnerTest, closingEndsATool) {
    writeLevel();
    make(runLight | runGame).start();
    // Closing in the middle of a stage ends the tool at once and drops the stages after it, here
    // the game.
    runner->close();
    EXPECT_TRUE(launcher.last().terminated);
    EXPECT_FALSE(runner->timerActive());
    EXPECT_FALSE(runner->succeeded());
    EXPECT_EQ(shown.back(), "Light started"); // nothing more is listed

    // Destroying the runner without closing it does the same.
    make(runLight).start();
    runner.reset();
    EXPECT_TRUE(launcher.last().terminated);
    // Both tools this test started must have ended, the one closed and the one whose runner was
    // destroyed.
    EXPECT_EQ(launcher.stillRunning(), 0);
}

TEST_F(compileRunnerTest, closingLeavesTheGameRunning) {
    make(runGame).start();
    runner.reset();
    // The runner gives up its hold on the game without ending it, so the player can go on after
    // the overview is gone.
    EXPECT_TRUE(launcher.last().released);
    EXPECT_FALSE(launcher.last().terminated);
}

TEST_F(compileRunnerTest, oneCompilePerMapAtATime) {
    writeLevel();
    compileRunner& r = make(runLight);
    // The claim is held from make on, before start has been called, so no second compile can slip
    // in between.
    EXPECT_TRUE(compileClaim::isTaken(paths.exportFile));
    EXPECT_FALSE(compileClaim::take(paths.exportFile));
    // Claims are kept per export file, so another map in the same folder can be compiled at the
    // same time.
    EXPECT_TRUE(compileClaim::take(folder / "other-compile.map"));
    r.start();
    EXPECT_TRUE(compileClaim::isTaken(paths.exportFile));
    writeLevel();
    endAfter(1);
    // Finished: the next compile of the map may start while the overview stays open.
    EXPECT_FALSE(compileClaim::isTaken(paths.exportFile));
}

TEST_F(compileRunnerTest, theLogHoldsTheHeaderAndTheLinesSoFar) {
    settings.qbspParams = "-notex";
    compileRunner& r = make(standard);
    r.start();
    const std::string log = r.logText(systemDescription{processorArchitecture::intel, 6});
    // Qbsp runs without options, which leaves an empty line in its section, while light without
    // options adds no line. The lines listed so far follow after the header.
    EXPECT_EQ(log, "---   Compiler overview output\n"
                   "---   Generated by Cindral version 1.01\n"
                   "Run on a Intel based system, Pentium Pro/686\n"
                   "Source: " +
                       paths.basePath +
                       "\n\n"
                       "* QBSP *\n"
                       "\n"
                       "Extra params: -notex\n"
                       "* LIGHT *\n"
                       "* VIS *\n"
                       "Fast approximation\n"
                       "* QUAKE *\n"
                       "\n\n\n"
                       "/fake/bin/qbsp  -notex     " +
                       paths.exportFile +
                       "\n"
                       "Qbsp started\n");
    EXPECT_TRUE(r.saveLog(folder / "out.log"));
    // The first 31 characters are the header's first line with its line break, enough to show that
    // the log begins where it should.
    EXPECT_EQ(readWholeFile(folder / "out.log").substr(0, 31), "---   Compiler overview output\n");
    // The folders are not created for the log. The failure is returned and also shown in a prompt.
    EXPECT_FALSE(r.saveLog(folder / "no/such/folder/out.log"));
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (lines{"Cannot open file (" + (folder / "no/such/folder/out.log") + ") for write!"}));
}

// Milliseconds are cut to whole seconds, so 999 still gives 0:00. Minutes are not turned into
// hours: 3601000 gives 60:01.
TEST(minutesText, minutesAndTwoDigitSeconds) {
    EXPECT_EQ(minutesText(0), "0:00");
    EXPECT_EQ(minutesText(999), "0:00");
    EXPECT_EQ(minutesText(42000), "0:42");
    EXPECT_EQ(minutesText(65000), "1:05");
    EXPECT_EQ(minutesText(3600000 + 1000), "60:01");
}

} // namespace
