// The texture windows in the real frame, offscreen: opening and raising browsers, choosing a
// texture with the mouse and by letter, the tray following the choice, favourites kept at once,
// the archive edits, Multiwads and the archive buttons.

#include "textures/ui/textureBrowser.h"
#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/frameTray.h"
#include "app/ui/mainFrame.h"
#include "platform/settingsStore.h"
#include "support/fakeFileDialogs.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "textures/pcx.h"
#include "textures/ui/textureListView.h"
#include "textures/wadFile.h"
#include "textures/wadFixtures.h"
#include "ui/qtTestApp.h"
#include "views/viewContext.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

using names = std::vector<std::string>;

// Exercises the texture browser inside a real frame: a map naming small archives is opened from a
// scratch folder, a browser is raised by command, and mouse and key events are sent straight to
// its list. A choice made there goes to the map's first archive, and the tray, the other browsers
// and the captions are then checked against it. Changes to an archive are read back from the file
// on disk, and favourites from the in-memory settings store. Modal dialogs need their work queued
// before they open, which onModal does.
struct browserFixture : ::testing::Test {
    browserFixture() { qtTestApp(); }
    void SetUp() override {
        // The archive's order (wall, brick, floor, bolt) differs from the alphabetical one, so a
        // test can tell the order on disk from the order shown.
        writeFile(dir.file("main.wad"),
                  wadBytes({miptex("wall", 64, 32), miptex("brick", 32, 32),
                            miptex("floor", 16, 16), miptex("bolt", 16, 16)}));
        writeFile(dir.file("second.wad"), wadBytes({miptex("sky", 32, 32)}));
        writeMap("room.map", {dir.file("main.wad")});
        session.getResources().useEmptyDefaults();
        frame = std::make_unique<mainFrame>(session);
        frame->useFileDialogs(files);
        frame->resize(1200, 800);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override { frame.reset(); }

    void writeMap(const std::string& name, const names& wads) {
        std::string list;
        // Archives are joined with ";" and no leading or trailing separator: two names give
        // "a.wad;b.wad".
        for (const std::string& w : wads)
            list += (list.empty() ? "" : ";") + w;
        // The cube's faces carry "brick", which makes it the only texture the map uses.
        writeFile(dir.file(name), "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" + list + "\"\n" +
                                      cuboidText(0, 0, 0, 64, 64, 64, "brick") + "}\n");
    }
    mapEntity* openRoom() {
        mapEntity* map = frame->openMap(dir.file("room.map"));
        EXPECT_NE(map, nullptr);
        return map;
    }
    textureBrowser* openBrowser(bool shift = false) {
        frame->command(cmd::textureBrowser, shift);
        QApplication::processEvents();
        // The browser is taken from the active subwindow, so the result is null when the command
        // left no browser in front.
        auto* w = frame->mdi()->activeSubWindow();
        return w ? qobject_cast<textureBrowser*>(w->widget()) : nullptr;
    }
    // Names in the order the list shows them, for comparing both content and sorting.
    static std::vector<std::string> shown(const textureListView& list) {
        std::vector<std::string> out;
        for (const texture* t : list.info().shown())
            out.push_back(t->name);
        return out;
    }
    // A mouse press (or double click) in the middle of the cell of `name`.
    static void click(textureListView& list, const std::string& name,
                      Qt::MouseButton button = Qt::LeftButton, bool twice = false) {
        // Only cells at the present scroll position are searched, so a texture scrolled out of
        // view counts as not shown.
        for (const browserCell& c : list.layout().cellsAt(list.scrollRow()))
            if (list.info().shown()[c.index]->name == name) {
                const QPointF at(c.x + c.cellWidth / 2, c.y + c.cellHeight / 2);
                // A press alone is sent, with no release: the list is expected to choose on the
                // press.
                QMouseEvent press(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress,
                                  at, list.viewport()->mapToGlobal(at), button, button,
                                  Qt::NoModifier);
                QApplication::sendEvent(list.viewport(), &press);
                return;
            }
        ADD_FAILURE() << name << " is not shown";
    }
    static void type(QWidget* w, char c) {
        // The event carries only the letter's text, with no key code.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(w, &key);
    }
    // Runs `act` on the modal dialog that `open` shows.
    static void onModal(const std::function<void(QDialog&)>& act,
                        const std::function<void()>& open) {
        bool seen = false;
        // Has to be queued before `open`, which blocks in the dialog's own event loop; that loop
        // then runs `act`, which must close the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda, so `seen` stays false and the check after
            // `open` reports it as well.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            act(*dialog);
        });
        open();
        EXPECT_TRUE(seen);
    }
    // Buttons are found by object name, which for these dialogs is the control's number; "1"
    // accepts and "2" cancels.
    static void press(QDialog& dialog, const char* id) {
        auto* b = dialog.findChild<QPushButton*>(id);
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }

    fakePrompts prompts;
    fakeFileDialogs files;
    tempDir dir;
    memorySettingsStore store;
    editorSession session{store};
    // Declared last and so destroyed first: the frame refers to the session and the file dialogs
    // above it.
    std::unique_ptr<mainFrame> frame;
};

TEST_F(browserFixture, ctrlTRaisesTheMapsBrowserAndShiftOpensAnother) {
    frame->command(cmd::textureBrowser);
    frame->command(cmd::wadManager);
    EXPECT_TRUE(browserList().empty()); // no map: nothing

    mapEntity* map = openRoom();
    textureBrowser* first = openBrowser();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle().toStdString(), "Texture Browser");
    EXPECT_EQ(frame->activeMap(), map); // the browser belongs to its map
    EXPECT_EQ(shown(first->list()), (names{"bolt", "brick", "floor", "wall"}));
    EXPECT_EQ(first->findChild<QLabel*>("count")->text().toStdString(), "4 textures");
    EXPECT_EQ(first->findChild<QComboBox*>("sizeBox")->currentText().toStdString(), "64x64");

    // Brings the map's view to the front, so the next command has to raise the existing browser
    // rather than find it active already.
    frame->mdi()->setActiveSubWindow(frame->mdi()->subWindowList().front());
    EXPECT_EQ(openBrowser(), first);
    EXPECT_EQ(browsersOf(map).size(), 1u);
    textureBrowser* second = openBrowser(true);
    EXPECT_NE(second, first);
    EXPECT_EQ(browsersOf(map).size(), 2u);

    // The browsers go with their map.
    frame->closeMapDocument(map);
    QApplication::processEvents();
    EXPECT_TRUE(browserList().empty());
}

TEST_F(browserFixture, aClickChoosesTheTextureForTheMapTheTrayAndTheOtherLists) {
    mapEntity* map = openRoom();
    textureBrowser* browser = openBrowser();
    textureBrowser* recentOne = openBrowser(true);
    // Tab 1 lists the recent textures, so this second browser shows whether a choice made in the
    // first one reaches it.
    recentOne->selectTab(1);
    auto* archive = dynamic_cast<wadFile*>(map->getWads()[0]);
    ASSERT_NE(archive, nullptr);

    click(browser->list(), "floor");
    EXPECT_EQ(archive->currentTexture()->name, "floor");
    EXPECT_EQ(archive->recent().front()->name, "floor");
    EXPECT_EQ(frame->currentTexture()->name, "floor");
    EXPECT_EQ(shown(recentOne->list()), (names{"floor"}));
    EXPECT_EQ(browser->findChild<QLabel*>("caption")->text().toStdString(), "floor (16x16)");
    // The tray lists the map's recent textures once a view of the map is active.
    frame->mdi()->setActiveSubWindow(frame->mdi()->subWindowList().front());
    // The tray is a list of the same class as the browser's, told apart by its object name.
    auto* tray = frame->findChild<textureListView*>("CDLTextureList", Qt::FindChildrenRecursively);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->info().cellSize, 32);
    EXPECT_EQ(shown(*tray), (names{"floor"}));

    // A click in the tray chooses too; the list clicked keeps its order until it is rebuilt.
    click(browser->list(), "wall");
    // After "wall" the recent order is wall, floor. Choosing "floor" in the tray makes it floor,
    // wall, which the other browser shows at once while the tray keeps its cells where they were
    // under the mouse.
    click(*tray, "floor");
    EXPECT_EQ(archive->currentTexture()->name, "floor");
    EXPECT_EQ(shown(*tray), (names{"wall", "floor"}));
    EXPECT_EQ(shown(recentOne->list()), (names{"floor", "wall"}));

    // A double click sends the browser back and swallows the release that follows in a view.
    frame->mdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browser->window()));
    click(browser->list(), "bolt", Qt::LeftButton, true);
    EXPECT_EQ(archive->currentTexture()->name, "bolt");
    // The second click's release may land on the view that has come to the front, where it would
    // otherwise count as a click.
    EXPECT_TRUE(session.viewState().ignoreNextButtonUp());
}

TEST_F(browserFixture, lettersSearchTheListAndNeverReachTheFrame) {
    mapEntity* map = openRoom();
    textureBrowser* browser = openBrowser();
    auto* archive = dynamic_cast<wadFile*>(map->getWads()[0]);
    // Kept to show later that the letter did not change the view settings.
    const uint8_t flags = map->viewFlags;
    // The archive's first texture, "wall", is current: the search wraps to the first "b".
    type(browser->list().viewport(), 'b');
    EXPECT_EQ(archive->currentTexture()->name, "bolt");
    // The search goes on from the current texture in the sorted list (bolt, brick, floor, wall):
    // from bolt to brick, then past floor and wall round to bolt.
    type(browser->list().viewport(), 'b');
    EXPECT_EQ(archive->currentTexture()->name, "brick");
    type(browser->list().viewport(), 'b');
    EXPECT_EQ(archive->currentTexture()->name, "bolt");
    type(&browser->list(), 'g'); // "g" is a frame key (grid and snap): here it finds nothing
    EXPECT_EQ(map->viewFlags, flags);
    EXPECT_EQ(archive->currentTexture()->name, "bolt");
}

TEST_F(browserFixture, tabsSizesSortsAndThePopupMenus) {
    mapEntity* map = openRoom();
    textureBrowser* browser = openBrowser();
    auto* archive = dynamic_cast<wadFile*>(map->getWads()[0]);
    textureListView& list = browser->list();

    browser->selectTab(2); // Used: the brick the map's faces carry
    EXPECT_EQ(list.info().listKind, listKind::used);
    EXPECT_EQ(shown(list), (names{"brick"}));
    // Showing the full list also goes back to tab 0, and the popup menu changes with the tab.
    browser->command(browserCommand::showFull);
    EXPECT_EQ(browser->currentTab(), 0);
    EXPECT_EQ(browser->popupMenu()->objectName().toStdString(), "1001");

    auto* sizes = browser->findChild<QComboBox*>("sizeBox");
    sizes->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand.
    emit sizes->activated(4);
    EXPECT_EQ(list.info().cellSize, VARIABLE_CELLS);
    EXPECT_TRUE(list.layout().isVariable());

    // Make Favourite is the browser's own: the frame's 51692 (Select None) is not run, and the
    // store holds the favourite at once.
    click(list, "wall");
    browser->command(browserCommand::makeFavourite);
    ASSERT_EQ(archive->favourites().size(), 1u);
    // The key is named after the archive's file without folder or extension: main.wad is kept
    // under "main".
    const settingsKey* key = store.openKey(std::string(SETTINGS_KEY) + "\\wads\\main");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->readDword("Num Favourites"), 1u);
    EXPECT_EQ(key->readString("Favourite0", 50), "wall");
    browser->command(browserCommand::showFavourites);
    EXPECT_EQ(shown(list), (names{"wall"}));
    EXPECT_EQ(browser->popupMenu()->objectName().toStdString(), "1002");
    // "wall" is still the current texture, so it is the one removed. `key` is the same object as
    // before and shows the new count without being opened again.
    browser->command(browserCommand::removeFavourite);
    EXPECT_TRUE(shown(list).empty());
    EXPECT_EQ(key->readDword("Num Favourites"), 0u);
}

TEST_F(browserFixture, animationStopsWhenTheBrowserIsLeft) {
    openRoom();
    textureBrowser* browser = openBrowser();
    auto* animate = browser->findChild<QCheckBox*>("501");
    ASSERT_NE(animate, nullptr);
    animate->setChecked(true);
    EXPECT_TRUE(browser->animating());
    // Activating the map's view is what leaves the browser; both the tick and the animation have
    // to end.
    frame->mdi()->setActiveSubWindow(frame->mdi()->subWindowList().front());
    QApplication::processEvents();
    EXPECT_FALSE(animate->isChecked());
    EXPECT_FALSE(browser->animating());
}

TEST_F(browserFixture, insertRenameAndRemoveThroughTheBrowser) {
    mapEntity* map = openRoom();
    textureBrowser* browser = openBrowser();
    auto* archive = dynamic_cast<wadFile*>(map->getWads()[0]);
    const std::string pcx = dir.file("new.pcx");
    // The new texture takes its name from the file: new.pcx becomes "new".
    writeFile(pcx, encodePcx(8, 8, ramp(8, 8).data(), gamePalette()));
    // Reads the archive's directory from the file each time it is called, so the checks see what
    // was saved and not what is held in memory.
    const auto onDisk = [&] {
        names out;
        for (const entryView& e : readDirectory(readFile(dir.file("main.wad"))))
            out.push_back(e.name);
        return out;
    };

    files.answers = {std::nullopt}; // Cancel: nothing
    browser->findChild<QPushButton*>("104")->click();
    files.answers = {pcx};
    browser->findChild<QPushButton*>("104")->click();
    // The insert goes to the end of the archive, while the browser sorts it in between floor and
    // wall.
    EXPECT_EQ(onDisk(), (names{"wall", "brick", "floor", "bolt", "new"}));
    EXPECT_EQ(shown(browser->list()), (names{"bolt", "brick", "floor", "new", "wall"}));

    click(browser->list(), "new");
    onModal(
        [](QDialog& d) {
            EXPECT_EQ(d.objectName().toStdString(), "1035");
            auto* edit = d.findChild<QLineEdit*>("109");
            // A texture name has a 16-byte field in the archive, which leaves 15 characters and a
            // closing zero.
            EXPECT_EQ(edit->maxLength(), 15);
            edit->setText("added");
            press(d, "1");
        },
        [&] { browser->findChild<QPushButton*>("108")->click(); });
    // Renaming keeps the entry's place: it is still the last one.
    EXPECT_EQ(onDisk().back(), "added");

    files.answers = {dir.file("out.pcx")};
    browser->findChild<QPushButton*>("105")->click();
    ASSERT_FALSE(files.calls.empty());
    // The name offered for the export follows the texture just renamed.
    EXPECT_EQ(files.calls.back().request.fileName, "added.pcx");
    EXPECT_FALSE(readFile(dir.file("out.pcx")).empty());

    // The answers are used in order: the first removal is declined and leaves five entries, the
    // second is confirmed.
    prompts.answers = {promptAnswer::no, promptAnswer::yes};
    browser->findChild<QPushButton*>("106")->click();
    EXPECT_EQ(onDisk().size(), 5u);
    browser->findChild<QPushButton*>("106")->click();
    EXPECT_EQ(onDisk(), (names{"wall", "brick", "floor", "bolt"}));
    // With the chosen texture gone the first one becomes current, and no recent entry may still
    // point at the removed texture.
    EXPECT_EQ(archive->current(), 0);
    EXPECT_TRUE(archive->recent().empty());
    EXPECT_EQ(shown(browser->list()).size(), 4u);
}

TEST_F(browserFixture, multiwadsAddsRefusesAnEmptyListAndTheArchiveButtonsSwap) {
    mapEntity* map = openRoom();
    textureBrowser* browser = openBrowser();
    // Answers the file dialog that button 3103 opens to add an archive.
    files.answers = {dir.file("second.wad")};
    onModal(
        [](QDialog& d) {
            EXPECT_EQ(d.objectName().toStdString(), "1026");
            press(d, "3103");
            EXPECT_EQ(d.findChild<QListWidget*>("101")->count(), 2);
            press(d, "1");
        },
        [&] { browser->findChild<QPushButton*>("103")->click(); });
    ASSERT_EQ(map->getWads().size(), 2u);
    EXPECT_TRUE(map->isModified());
    // The browser attached again: a button for the second archive.
    auto* swap = browser->findChild<QPushButton*>("501");
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->text().toStdString(), "second.wad");
    swap->click();
    // The swap puts the second archive first in the map's list, and the browser shows the first
    // archive.
    EXPECT_EQ(map->getWads()[0]->fileName(), dir.file("second.wad"));
    EXPECT_EQ(shown(browser->list()), (names{"sky"}));

    // Removing every archive is refused and the dialog stays.
    onModal(
        [this](QDialog& d) {
            auto* list = d.findChild<QListWidget*>("101");
            // Always removes row 0, since the rows below move up after each removal.
            while (list->count()) {
                list->setCurrentRow(0);
                press(d, "3102");
            }
            press(d, "1");
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
                      (names{"Each map much have at least one wad!"}));
            // The refused accept leaves the dialog open, so it has to be cancelled for the command
            // to return.
            press(d, "2");
        },
        [&] { frame->command(cmd::wadManager); });
    // The dialog's list was emptied, yet the map keeps both archives: removals do not reach it
    // when the dialog is cancelled.
    EXPECT_EQ(map->getWads().size(), 2u);
}

} // namespace
