// The compile windows: the "Compiling options" dialog over its form, the overview with its list,
// buttons, label, timers and output window on a scripted launcher, memory conservation around
// it, and the Compile command from the menu to a running overview.

#include "app/compileSetup.h"
#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/options.h"
#include "app/ui/mainFrame.h"
#include "compile/compileClaim.h"
#include "compile/compileTestFolder.h"
#include "compile/ui/compileOptionsDialog.h"
#include "compile/ui/compileOverview.h"
#include "document/mapWriter.h"
#include "platform/settingsStore.h"
#include "support/fakeFileDialogs.h"
#include "support/fakeLauncher.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Drives the compile options dialog, the overview window and the Compile command, with fakes in
// place of processes, file dialogs and prompts. Controls are found by a numeric id stored as their
// Qt object name; a wrong id or type gives null. A test plays the tool itself: it changes the
// level file, ends the fake process, then runs the event loop until the list shows the outcome.
// Closed overviews are deleted by a posted event, so tests watch them through a QPointer and send
// that event before checking that they are gone.
template <class T> T* control(QWidget* w, int id) {
    return w->findChild<T*>(QString::number(id));
}

std::vector<std::string> listLines(const QListWidget* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Lets the event loop run until `done` holds (at most 5 s).
template <class F> bool waitUntil(F done) {
    // The condition is tested once more after the loop, so a change in the last pass still counts.
    // It therefore runs at least twice and must have no side effects.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A temporary folder removed with its contents, as the compile tests use.
using tempFolder = compileTestFolder;

TEST(compileOptionsDialog, theControlsFollowTheFormAndOkStoresIt) {
    qtTestApp();
    fakePrompts prompts;
    options o;
    // Three separate bits, 0x1005 together, which should show as three ticked boxes while box 110
    // stays clear.
    o.compileFlags = 0x0001 | 0x0004 | 0x1000;
    o.visLevel = 2;
    o.compileThreads = 3;
    o.lightParams = "-soft";
    // The dialog works on its own form: `o` is read here and written again only by an accepted OK.
    compileOptionsDialog dialog(o);

    EXPECT_EQ(dialog.windowTitle().toStdString(), "Compiling options");
    EXPECT_TRUE(control<QCheckBox>(&dialog, 106)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&dialog, 104)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&dialog, 125)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&dialog, 110)->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&dialog, 117)->isChecked());
    // This box follows the thread count, not a flag: 3 threads tick it, and "Standard" with 0
    // threads clears it.
    EXPECT_TRUE(control<QCheckBox>(&dialog, 133)->isChecked());
    QLineEdit* other = control<QLineEdit>(&dialog, 132);
    EXPECT_EQ(other->text(), "3");
    EXPECT_TRUE(control<QRadioButton>(&dialog, 130)->isChecked());
    EXPECT_EQ(control<QLineEdit>(&dialog, 109)->text(), "-soft");
    for (int id : {105, 109, 120, 113})
        EXPECT_EQ(control<QLineEdit>(&dialog, id)->maxLength(), 99) << id;
    // Looked up as plain QWidget, which matches any kind of control, since only their presence
    // matters.
    for (int id : {101, 107, 152, 111, 127})
        EXPECT_NE(control<QWidget>(&dialog, id), nullptr) << id;

    // The radio buttons follow "Other": 7 leaves none checked; a click writes its number.
    other->setText("7");
    // Button 128 stands for 1, 130 for 3 and 131 for 4, so 7 matches none. Qt keeps one button of
    // an exclusive group checked, so the dialog has to clear them on purpose.
    for (int id = 128; id <= 131; ++id)
        EXPECT_FALSE(control<QRadioButton>(&dialog, id)->isChecked()) << id;
    control<QRadioButton>(&dialog, 128)->click();
    EXPECT_EQ(other->text(), "1");
    other->setText("4");
    EXPECT_TRUE(control<QRadioButton>(&dialog, 131)->isChecked());

    // "Standard" resets all but the parameter texts.
    control<QLineEdit>(&dialog, 105)->setText("-notex");
    // The text typed just before must survive this click, as must the one that came from the
    // options.
    control<QPushButton>(&dialog, 124)->click();
    EXPECT_TRUE(control<QCheckBox>(&dialog, 106)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&dialog, 115)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&dialog, 112)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&dialog, 104)->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&dialog, 119)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&dialog, 133)->isChecked());
    EXPECT_EQ(other->text(), "0");
    EXPECT_EQ(control<QLineEdit>(&dialog, 105)->text(), "-notex");
    EXPECT_EQ(control<QLineEdit>(&dialog, 109)->text(), "-soft");

    // 300 threads cannot be stored: the dialog stays and the options keep their values.
    control<QCheckBox>(&dialog, 133)->setChecked(true);
    other->setText("300");
    control<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(prompts.countCaption("Cannot continue"), 1u);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The form already shows the standard values here, so the old 0x1005 proves that a refused OK
    // writes nothing at all, not even the valid fields.
    EXPECT_EQ(o.compileFlags, 0x1005);

    other->setText("2");
    control<QCheckBox>(&dialog, 122)->setChecked(true);
    control<QPushButton>(&dialog, 1)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 721 is 512 + 128 + 64 + 16 + 1, the standard set; box 122 adds 0x400, which is not among
    // them. Box 133 is ticked too but adds no bit.
    EXPECT_EQ(o.compileFlags, 721 | 0x400);
    EXPECT_EQ(o.visLevel, 4);
    EXPECT_EQ(o.compileThreads, 2);
    EXPECT_EQ(o.qbspParams, "-notex");
}

// Gives each test its own folder, paths and settings, and opens overviews on the fake launcher.
// The windows use the launcher and file dialogs by reference, so they must be gone before these
// members are destroyed.
struct overviewFixture : ::testing::Test {
    overviewFixture() { qtTestApp(); }
    void SetUp() override {
        paths = compilePathsFor(folder / "e1m1.xmp");
        settings.quakeDirectory = folder / "quake";
        // A game folder the level can be copied into (one without id1 is no Quake directory).
        std::filesystem::create_directories(std::filesystem::path(settings.quakeDirectory) / "id1");
        settings.quakeExecutable = "quake";
        settings.qbspProgram = "/opt/tools/qbsp";
    }
    // The pointer is null if the window has already deleted itself, and deleting null does
    // nothing.
    void TearDown() override { delete overview.data(); }

    // Takes the claim on the export file and moves it into the window together with the memory
    // hold, so both live as long as the window needs them. `overview` then points to the newest
    // window; a test that opens a second one must keep its own pointer to the first.
    compileOverview& open(uint16_t flags, memoryConservation::hold hold = {}) {
        settings.flags = flags;
        compileRequest request;
        request.settings = settings;
        request.paths = paths;
        request.claim = compileClaim::take(paths.exportFile);
        overview = new compileOverview(std::move(request), "Compiling Overview - Start", launcher,
                                       files, std::move(hold), nullptr);
        overview->show();
        overview->start();
        return *overview;
    }
    // What a tool leaves: the level file changed.
    void writeLevel() { std::ofstream(paths.levelFile(), std::ios::app) << "level;"; }
    std::vector<std::string> shown() const { return listLines(overview->list()); }

    tempFolder folder;
    compilePaths paths;
    compileSettings settings;
    fakeLauncher launcher;
    fakeFileDialogs files;
    fakePrompts prompts;
    QPointer<compileOverview> overview;
};

TEST_F(overviewFixture, stagesListedWithTheToolsOutputBesideThem) {
    using namespace compileFlag;
    compileOverview& o = open(runQbsp | runLight);
    EXPECT_EQ(o.objectName(), "CDLQBSPerClass");
    EXPECT_EQ(o.windowTitle(), "Compiling Overview - Start");
    EXPECT_EQ(o.width(), 500);
    EXPECT_EQ(o.height(), 100);
    // The first row is the command line, program and export file with seven spaces between them;
    // the second reports the stage.
    EXPECT_EQ(shown(), (std::vector<std::string>{"/opt/tools/qbsp       " + paths.exportFile,
                                                 "Qbsp started"}));
    EXPECT_TRUE(launcher.last().request.captureOutput);
    auto* cancel = control<QPushButton>(&o, 2);
    EXPECT_TRUE(cancel->isEnabled());
    ASSERT_TRUE(o.output()->isVisible());
    EXPECT_EQ(o.output()->windowTitle(), "qbsp");
    EXPECT_TRUE(o.output()->isReadOnly());

    // Output as it comes, a character split between two reads included.
    launcher.last().output = "Building \xC3";
    // C3 is only the first byte of a two-byte UTF-8 character, so the wait looks for the word
    // before it and not for the whole text.
    ASSERT_TRUE(waitUntil([&] { return o.output()->toPlainText().startsWith("Building"); }));
    // A9 completes the character begun in the previous read. The line end \r\n must become one
    // newline, and so must the lone \r after 50%.
    launcher.last().output = "\xA9t\xC3\xA9\r\n50%\r";
    // The files must be in place before the tool ends, because the outcome is judged from them: a
    // changed level file, and a portal file without which the map is reported as leaking.
    writeLevel();
    std::ofstream(paths.portalFile()) << "PRT1";
    // Ending qbsp adds three rows to the first two: its success, the command line of light, and
    // "Light started".
    launcher.finish(0);
    // The end of the stage is seen within 100 ms, not at the next second.
    ASSERT_TRUE(waitUntil([&] { return shown().size() == 5; }));
    EXPECT_EQ(o.output()->toPlainText().toStdString(), "Building \xC3\xA9t\xC3\xA9\n50%\n");
    // Only the start of the row is compared, because the time varies; "0:0" accepts up to nine
    // seconds.
    EXPECT_EQ(shown()[2].rfind("Qbsping successful, time elaspsed: 0:0", 0), 0u) << shown()[2];
    EXPECT_EQ(shown()[4], "Light started");
    EXPECT_EQ(o.output()->windowTitle(), "light");

    writeLevel();
    launcher.finish(0);
    ASSERT_TRUE(waitUntil([&] { return shown().back() == "Compiling finished"; }));
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(o.runner().stage(), compileStage::none);

    // Save output: the log as the runner writes it; a cancelled dialog writes nothing.
    files.answers = {folder / "overview.log", std::nullopt};
    // The first click uses up the path and the second the empty answer. Both ask for a file name,
    // hence two calls in the end.
    control<QPushButton>(&o, 101)->click();
    EXPECT_EQ(files.calls.back().request.filters, "Log files (*.log)|*.log|");
    EXPECT_EQ(readWholeFile(folder / "overview.log"), o.runner().logText());
    control<QPushButton>(&o, 101)->click();
    EXPECT_EQ(files.calls.size(), 2u);

    // The children keep the layout of the table at every size.
    o.resize(601, 250);
    QApplication::processEvents();
    // The top row is split in three by whole-number division: 601 / 3 is 200, which leaves one
    // pixel at the right. The list starts at 22 and takes the rest, 250 - 22 = 228.
    EXPECT_EQ(o.list()->geometry(), QRect(0, 22, 601, 228));
    EXPECT_EQ(cancel->geometry(), QRect(0, 0, 200, 20));
    EXPECT_EQ(control<QPushButton>(&o, 101)->geometry(), QRect(200, 0, 200, 20));
    EXPECT_EQ(control<QLabel>(&o, 100)->geometry(), QRect(400, 0, 200, 20));
}

TEST_F(overviewFixture, cancelAndClosingWhileAToolRuns) {
    using namespace compileFlag;
    compileOverview& o = open(runQbsp | runLight);
    control<QPushButton>(&o, 2)->click();
    // Being the last row, it also shows that light was not started after the cancelled qbsp.
    EXPECT_EQ(shown().back(), "Qbsping cancelled after 0:00");
    EXPECT_TRUE(launcher.last().terminated);
    EXPECT_FALSE(control<QPushButton>(&o, 2)->isEnabled());
    EXPECT_TRUE(o.isVisible()) << "the window stays open";

    // Closing while a tool runs asks; No keeps the window and the tool.
    open(runQbsp);
    prompts.answers = {promptAnswer::no};
    // close() returns false when the window refuses the close event, which is how the answer No
    // shows here.
    EXPECT_FALSE(overview->close());
    ASSERT_EQ(prompts.textsWithCaption("Continue?"),
              std::vector<std::string>{
                  "A compile tool is still running. Stop it and close the overview?"});
    EXPECT_TRUE(overview);
    EXPECT_FALSE(launcher.last().terminated);
    prompts.answers = {promptAnswer::yes};
    EXPECT_TRUE(overview->close());
    EXPECT_TRUE(launcher.last().terminated);
    // The tool is stopped during close() itself, but the window is deleted by a posted event,
    // which is sent here by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(overview);
    EXPECT_EQ(launcher.stillRunning(), 0);
}

TEST_F(overviewFixture, autoCloseAfterACleanCompileOnly) {
    using namespace compileFlag;
    open(runLight | autoClose);
    writeLevel();
    launcher.finish(0);
    // The pointer turns null only when the window is really deleted, so this waits for more than
    // hiding.
    ASSERT_TRUE(waitUntil([&] { return !overview; }));

    // A leak keeps the window open to say so.
    open(runQbsp | autoClose);
    // No portal file is written this time, and that makes the compile count as leaking although
    // the tool ends with 0.
    writeLevel();
    launcher.finish(0);
    ASSERT_TRUE(waitUntil([&] { return shown().back() == "Compiling finished"; }));
    EXPECT_NE(std::find(shown().begin(), shown().end(), std::string("Map has leaks")),
              shown().end());
    // Gives a pending close the chance to happen before the window is checked.
    QApplication::processEvents();
    EXPECT_TRUE(overview && overview->isVisible());
}

TEST_F(overviewFixture, memoryIsReleasedWhileTheOverviewIsOpen) {
    using namespace compileFlag;
    ::memoryConservation registry;
    // Memory is released with the first hold and restored after the last one goes. With two
    // overviews open, each counter should therefore reach 1 and no more.
    int released = 0, restored = 0;
    auto camera = registry.join([&] { ++released; }, [&] { ++restored; });
    open(runGame, registry.conserve());
    EXPECT_EQ(released, 1);
    // The next open() overwrites `overview`, so the first window needs a pointer of its own to be
    // closed later.
    QPointer<compileOverview> first = overview;
    open(runGame, registry.conserve());
    EXPECT_EQ(released, 1);
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(restored, 0) << "the second compile still runs";
    // The game is left running when its overview goes.
    overview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(restored, 1);
    // The process is let go, not terminated, unlike a compile tool whose overview is closed.
    EXPECT_TRUE(launcher.last().released);
}

// Runs the Compile command in a real main frame, on a new map saved to the temporary folder, with
// only the qbsp stage switched on.
struct compileCommandFixture : ::testing::Test {
    compileCommandFixture() { qtTestApp(); }
    void SetUp() override {
        session.getResources().useEmptyDefaults();
        session.useLauncher(launcher);
        frame = std::make_unique<mainFrame>(session);
        frame->useFileDialogs(files);
        frame->show();
        frame->command(cmd::fileNew);
        map = session.documents().front().get();
        // The map's message ends up in the overview's title, "Compiling Overview - Start".
        map->setKey("message", "Start");
        map->setFileName(folder / "start.xmp");
        std::string error;
        ASSERT_TRUE(writeXmpFile(*map, map->getFileName(), {}, error)) << error;
        session.getOptions().compileFlags = compileFlag::runQbsp;
        // The current folder belongs to the whole process, so it is kept here and put back for
        // later tests.
        previous = fs::current_path();
        fs::current_path(folder.path); // autoback.xmp lands here
    }
    void TearDown() override {
        // An overview does not go away with its map, so those left open are deleted here while the
        // frame and the launcher still exist.
        for (QWidget* w : frame->dialogs().windows())
            delete w;
        frame.reset();
        // Leaves the temporary folder before the `folder` member removes it; Windows does not
        // remove a folder that is a process's current one.
        fs::current_path(previous);
    }
    // Answers the next modal dialog by clicking its button `id`.
    void answerDialog(int id) {
        // Must be queued before the command is given, since the command waits in the modal dialog.
        // The timer fires inside that wait, after this method has returned, so `id` is captured by
        // value.
        QTimer::singleShot(0, [id] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            control<QPushButton>(dialog, id)->click();
        });
    }
    compileOverview* overviewOpen() const {
        for (QWidget* w : frame->dialogs().windows())
            if (auto* o = qobject_cast<compileOverview*>(w))
                return o;
        return nullptr;
    }

    tempFolder folder;
    fs::path previous;
    fakePrompts prompts;
    fakeLauncher launcher;
    fakeFileDialogs files;
    // The session is built on the store and the frame on the session, so the order of these
    // members matters: they are destroyed in reverse.
    memorySettingsStore store;
    editorSession session{store};
    std::unique_ptr<mainFrame> frame;
    // Owned by the session's document list; not valid once the map is closed.
    mapEntity* map = nullptr;
};

TEST_F(compileCommandFixture, compileOpensAnOverviewThatOutlivesItsMap) {
    ASSERT_NE(frame->actionFor(cmd::compile), nullptr);
    EXPECT_EQ(frame->actionFor(cmd::compile)->text().toStdString(), "&Compile!");
    // Cancel in the dialog: nothing happens.
    answerDialog(2);
    frame->command(cmd::compile);
    EXPECT_EQ(overviewOpen(), nullptr);
    // The export comes after the dialog is accepted, so Cancel leaves no map file behind.
    EXPECT_FALSE(fs::exists(folder / "start-compile.map"));

    answerDialog(1);
    frame->command(cmd::compile);
    compileOverview* o = overviewOpen();
    ASSERT_NE(o, nullptr);
    // The overview is registered without a map, which is why closing the map does not take it
    // along.
    EXPECT_EQ(frame->dialogs().mapOf(o), nullptr);
    EXPECT_EQ(o->windowTitle().toStdString(), "Compiling Overview - Start");
    EXPECT_TRUE(fs::exists(folder / "start-compile.map"));
    EXPECT_TRUE(fs::exists(folder / "autoback.xmp"));
    ASSERT_EQ(launcher.processes.size(), 1u);
    EXPECT_EQ(launcher.last().request.arguments.back(), folder / "start-compile.map");

    // The same map again while it compiles: refused.
    answerDialog(1);
    frame->command(cmd::compile);
    // The dialog still opens and is accepted; the refusal comes after it, before a second process
    // is started.
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{COMPILE_RUNNING_TEXT});
    EXPECT_EQ(launcher.processes.size(), 1u);

    // Closing the map leaves the compile running.
    QPointer<compileOverview> alive(o);
    frame->closeMapDocument(map);
    // Carries out any deletion that closing the map may have posted, so a doomed overview could
    // not pass as alive.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(launcher.last().terminated);
}

} // namespace
