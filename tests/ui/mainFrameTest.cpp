/*
 * Drives the main frame through commands, menu actions and key events, and checks the session, the
 * saved files and the pixels of the views. A test creates a map with `fileNew` or writes one to
 * the fixture's folder and opens it, then activates one of its views, since commands act on the
 * active map. Prompts take their answers from a list and file dialogs can be replaced by a fake,
 * so nothing waits for a user. Edits reach the tray and the views by notification, so the event
 * loop runs before such results are compared.
 */
#include "app/ui/mainFrame.h"
#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/mapWindow.h"
#include "document/entity.h"
#include "document/layers.h"
#include "edit/selectionTransform.h"
#include "platform/settingsStore.h"
#include "support/editFixtures.h"
#include "support/fakeFileDialogs.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"
#include "ui/shownFrame.h"
#include "views/pos.h"
#include "views/ui/mapView.h"
#include "views/viewContext.h"
#include "views/viewTool.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct frameFixture : shownFrame {
    frameFixture() : shownFrame("frame") {}
    // A closed window can remain in the MDI area's list until it is deleted, hence the `isClosed`
    // filter. The cast assumes that each child is a `mapWindow`, so a test that adds other kinds
    // of children must not call this.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (QMdiSubWindow* w : frame->mdi()->subWindowList())
            if (!static_cast<mapWindow*>(w)->isClosed())
                out.push_back(w->windowTitle().toStdString());
        return out;
    }
    // Creates the folder but not the file, so the path suits both a map to be written by the test
    // and a name to be saved under.
    std::string file(const std::string& name) {
        std::filesystem::create_directories(dir);
        return (dir / name).string();
    }
};

// Every menu item reaches a handler: no item may do nothing.
TEST_F(frameFixture, EveryMenuItemIsRouted) {
    int items = 0;
    // A `std::function` rather than `auto`, because the lambda calls itself for submenus.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                walk(a->menu());
            } else if (!a->isSeparator() && a->isVisible()) {
                ++items;
                // A failed assertion returns only from this level of the walk; the remaining menus
                // are still checked.
                ASSERT_TRUE(a->data().isValid()) << a->text().toStdString();
                EXPECT_TRUE(frame->handles(static_cast<uint16_t>(a->data().toUInt())))
                    << a->text().toStdString();
            }
        }
    };
    for (QAction* top : frame->menuBar()->actions())
        walk(top->menu());
    // Guards against a walk that finds no items and so passes without checking anything.
    EXPECT_GT(items, 30);
    EXPECT_EQ(frame->actionFor(cmd::fileOpen)->text().toStdString(), "&Open...\tCtrl+O");
    EXPECT_EQ(frame->actionFor(cmd::newFrontView)->text().toStdString(),
              "New X&Z(Front) View\tCtrl+Z");
    EXPECT_EQ(frame->windowTitle().toStdString(), "Cindral");
}

TEST_F(frameFixture, NewMapOpensThreeTitledViewsAndArrangements) {
    EXPECT_TRUE(frame->command(cmd::fileNew));
    // The top, side, front order is also the order of `viewsOf`, whose indexes the other tests
    // use.
    EXPECT_EQ(titles(), (std::vector<std::string>{"XYView (Top): Unnamed", "YZView (Side): Unnamed",
                                                  "XZView (Front): Unnamed"}));
    mapEntity* map = session.documents().front().get();
    map->setKey("message", "Slipgate");
    // The key is set directly on the map, so the titles are refreshed by an explicit call.
    frame->updateMapTitles(map);
    EXPECT_EQ(titles()[0], "XYView (Top): Slipgate");

    // A second top view lands on the same quarter as the first.
    frame->mdi()->setActiveSubWindow(frame->viewsOf(map)[0]);
    frame->command(cmd::newTopView);
    frame->mdi()->setActiveSubWindow(frame->viewsOf(map)[0]);
    frame->command(cmd::quarters);
    const QSize area = frame->mdi()->viewport()->size();
    const auto views = frame->viewsOf(map);
    ASSERT_EQ(views.size(), 4u);
    const QRect quarter(0, 0, area.width() / 2, area.height() / 2);
    EXPECT_EQ(views[0]->geometry(), quarter);
    // The fourth view shares the first one's rectangle: a quarter goes with the direction of the
    // view, not with the order of opening.
    EXPECT_EQ(views[3]->geometry(), quarter);
    EXPECT_EQ(views[1]->geometry(),
              QRect(area.width() / 2, 0, area.width() / 2, area.height() / 2));
}

TEST_F(frameFixture, TrayFollowsTheLayoutTable) {
    const QWidget* host = frame->centralWidget();
    // The expected rectangles come from the layout function itself. The test therefore checks that
    // the frame applies them to its widgets, not that the numbers are right.
    const frameLayout l = layoutFrame(host->width(), host->height(), 0, 60, false, false);
    EXPECT_EQ(frame->mdi()->geometry(),
              QRect(l.mdiClient.x, l.mdiClient.y, l.mdiClient.width, l.mdiClient.height));
    const QWidget* sides = frame->trayWidget(cmd::sidesEdit);
    EXPECT_EQ(sides->geometry(),
              QRect(l.sidesEdit.x, l.sidesEdit.y, l.sidesEdit.width, l.sidesEdit.height));
    EXPECT_EQ(static_cast<const QLineEdit*>(sides)->text().toStdString(), "6");
}

TEST_F(frameFixture, ClosingWindowsAndTheLastOneOfAModifiedMap) {
    frame->command(cmd::fileNew);
    mapEntity* map = session.documents().front().get();
    auto views = frame->viewsOf(map);
    views[2]->close();
    QApplication::processEvents();
    EXPECT_EQ(frame->viewsOf(map).size(), 2u);
    // The list is fetched anew, as the copy in `views` still holds the window that was closed.
    frame->viewsOf(map)[1]->close();
    map->setModified();
    // The last window asks; No keeps everything.
    prompts.answers = {promptAnswer::no};
    frame->viewsOf(map)[0]->close();
    // A single message in total shows that the two earlier closings asked nothing.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Closing this window will close the map. The map has been modified. Continue?");
    EXPECT_EQ(session.documents().size(), 1u);
    // After No the window has to be open still, or the next attempt would have nothing to close.
    ASSERT_EQ(frame->viewsOf(map).size(), 1u);
    prompts.answers = {promptAnswer::yes};
    frame->viewsOf(map)[0]->close();
    QApplication::processEvents();
    EXPECT_TRUE(session.documents().empty());
    EXPECT_EQ(frame->activeMap(), nullptr);
}

TEST_F(frameFixture, SavingANewMapAsksForANameAndPicksTheFormat) {
    frame->command(cmd::fileNew);
    mapEntity* map = session.documents().front().get();
    frame->mdi()->setActiveSubWindow(frame->viewsOf(map)[0]);
    fakeFileDialogs files;
    frame->useFileDialogs(files);
    // The name has no extension on purpose: the save has to add the one of the first filter and
    // write `foo.xmp`.
    files.answers = {file("foo")};
    map->setModified();
    frame->command(cmd::fileSave);
    ASSERT_EQ(files.calls.size(), 1u);
    EXPECT_TRUE(files.calls[0].save);
    EXPECT_EQ(files.calls[0].request.filters,
              "Extended Maps (*.xmp)|*.xmp|Quake Maps (*.map)|*.map|All Maps|*.map;*.xmp|");
    EXPECT_TRUE(std::filesystem::exists(dir / "foo.xmp"));
    EXPECT_FALSE(map->isModified());
    EXPECT_EQ(frame->viewsOf(map)[0]->statusText(), "Saved Extended MAP format");
    EXPECT_EQ(session.getOptions().previousFiles[0], (dir / "foo.xmp").string());

    // The upper-case extension checks that the format is chosen from the name without regard to
    // case.
    files.answers = {file("X.MAP")};
    frame->command(cmd::fileSaveAs);
    std::ifstream in(dir / "X.MAP");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("XMPversion"), std::string::npos) << text; // the game format
    EXPECT_NE(text.find("\"classname\" \"worldspawn\""), std::string::npos);
    EXPECT_EQ(frame->viewsOf(map)[0]->statusText(), "Saved MAP format");

    // A save that cannot write keeps the map modified and says so.
    map->setModified();
    // The parent folder does not exist, so the file cannot be created.
    files.answers = {(dir / "missing-folder" / "y.xmp").string()};
    frame->command(cmd::fileSaveAs);
    EXPECT_TRUE(map->isModified());
    EXPECT_EQ(prompts.countCaption("Error"), 1u);
}

TEST_F(frameFixture, MissingMapIsReportedAndTheEditorStaysUp) {
    // A failed load answers null and leaves no view behind, so callers have to test the result.
    EXPECT_EQ(frame->openMap("/nonexistent/where.map"), nullptr);
    EXPECT_EQ(prompts.countCaption("File Error - cannot continue"), 1u);
    EXPECT_TRUE(titles().empty());
}

TEST_F(frameFixture, PlainKeysDoNotFireInTextFields) {
    frame->command(cmd::fileNew);
    mapEntity* map = session.documents().front().get();
    mapWindow* view = frame->viewsOf(map)[0];
    frame->mdi()->setActiveSubWindow(view);
    // Starts from mode 2, so that the switch to mode 0 by the N key can be seen.
    frame->command(cmd::modeHeights);
    ASSERT_EQ(view->view().mapMode, 2);
    auto* sides = frame->trayWidget(cmd::sidesEdit);
    QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
    // The same key event goes first to the text field and then to the view; `sendEvent` does not
    // take ownership, so the object can be used twice.
    QApplication::sendEvent(sides, &n);
    EXPECT_EQ(view->view().mapMode, 2); // typed into the field
    QApplication::sendEvent(view->surface(), &n);
    EXPECT_EQ(view->view().mapMode, 0); // N: Normal mode
}

// What the frame's View menu and the Options change must reach the views, which draw and act
// with the session's options: a toggle of "Draw entity classnames" changes the top view's
// pixels, and a key bound to an entity reaches the current tool with the bound prototype.
TEST_F(frameFixture, ViewMenuTogglesAndBindingsReachTheViews) {
    const std::string path = file("names.map");
    std::ofstream(path) << sampleMapText();
    mapEntity* map = frame->openMap(path);
    ASSERT_NE(map, nullptr);
    mapWindow* top = frame->viewsOf(map)[0];
    // Horizontal is x and vertical is y in this view. The light's pixel position below is worked
    // out from its x and y on that basis.
    ASSERT_EQ(top->view().orienu, 0);
    ASSERT_EQ(top->view().orienv, 1);
    frame->mdi()->setActiveSubWindow(top);
    top->surface()->zoomToMap();
    ASSERT_LT(top->view().scaleU, 8) << "names are drawn only this close";
    // `repaint` draws at once, and `copy()` detaches the picture from the view's image, so later
    // drawing cannot alter the one kept for comparison.
    auto picture = [&] {
        top->surface()->viewport()->repaint();
        QApplication::processEvents();
        return top->surface()->mapImage().copy();
    };
    const QImage before = picture();
    // Triggered through the menu action rather than `command`, so the wiring of the menu is tested
    // as well.
    frame->actionFor(cmd::drawNames)->trigger();
    EXPECT_EQ(session.getOptions().entityNames, 1);
    const QImage named = picture();
    // The loop reads both images at the same coordinates, so their sizes must agree.
    ASSERT_EQ(named.size(), before.size());
    // The light at (32, 32) gets its classname just above its origin, and nothing else changes.
    const QPoint light(top->view().screenU(32), top->view().screenV(32));
    // The area is 120 pixels wide, centred on the light, and covers the 40 rows that end just
    // above its origin.
    const QRect nameArea(light.x() - 60, light.y() - 40, 120, 40);
    int changed = 0, elsewhere = 0;
    for (int y = 0; y < named.height(); ++y)
        for (int x = 0; x < named.width(); ++x)
            if (named.pixel(x, y) != before.pixel(x, y))
                ++(nameArea.contains(x, y) ? changed : elsewhere);
    EXPECT_GT(changed, 30) << "the light's classname";
    EXPECT_EQ(elsewhere, 0);
    frame->actionFor(cmd::drawNames)->trigger();
    EXPECT_EQ(picture(), before);

    // Records the class of each prototype it is handed in place of inserting anything. It has to
    // accept bindings for the bound key to reach it.
    struct bindingTool : viewTool {
        std::vector<std::string> inserted;
        bool acceptsBindings() const override { return true; }
        void insertEntityAtPixel(pos&, int, int, const entity& proto) override {
            inserted.push_back(*proto.getKey("classname"));
        }
    } tool;
    auto proto = std::make_unique<entity>();
    proto->setKey("classname", "info_null");
    // The binding takes ownership of the prototype. Its key code 13 is the "\r" that the event
    // below carries.
    session.getOptions().addBinding(std::move(proto), 13); // Return
    session.viewState().setCurrentTool(&tool);
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(top->surface(), &ret);
    // The tool is a local object, so the shared view state must let go of it before the test ends.
    session.viewState().setCurrentTool(nullptr);
    EXPECT_EQ(tool.inserted, (std::vector<std::string>{"info_null"}));
}

// Nobody repaints by hand after an edit: the tray, the modified marker and every view follow the
// document's notifications, for edits made anywhere and for undo and redo from the menu.
TEST_F(frameFixture, TrayAndViewsFollowEditsUndoAndRedo) {
    const std::string path = file("layers.map");
    std::ofstream(path) << sampleMapText();
    mapEntity* map = frame->openMap(path);
    ASSERT_NE(map, nullptr);
    mapWindow* top = frame->viewsOf(map)[0];
    frame->mdi()->setActiveSubWindow(top);
    top->surface()->zoomToMap();
    auto* combo = frame->findChild<QComboBox*>("403");
    ASSERT_NE(combo, nullptr);
    // Events are processed before the repaint here, so that notifications of the latest edit have
    // arrived when the picture is taken.
    auto picture = [&] {
        QApplication::processEvents();
        top->surface()->viewport()->repaint();
        return top->surface()->mapImage().copy();
    };
    const int layers = combo->count();
    const QImage before = picture();

    ASSERT_NE(insertLayer(*map), nullptr);
    // The combo box is filled after the notification and not within `insertLayer`, so the loop has
    // to run before it is counted.
    QApplication::processEvents();
    EXPECT_EQ(combo->count(), layers + 1);
    frame->command(cmd::undo, false);
    QApplication::processEvents();
    EXPECT_EQ(combo->count(), layers) << "the undone layer is no longer listed";

    map->getSelection().clear();
    // The first entity of the first layer is the whole selection, so only that one moves, by 64
    // units along x.
    map->getSelection().add(map->getEntityList().first()->getEntityList().first());
    ASSERT_TRUE(moveSelection(*map, {64, 0, 0}));
    EXPECT_NE(picture(), before) << "the view follows an edit made outside it";
    frame->command(cmd::undo, false);
    // Comparing whole pictures also catches leftovers of the moved brush anywhere in the view.
    EXPECT_EQ(picture(), before);
    frame->command(cmd::redo, false);
    EXPECT_NE(picture(), before);
}

} // namespace

namespace {

// Every corpus map opens in three titled views without a box other than the notice that an
// archive it names is not on this machine.
TEST_F(frameFixture, EveryCorpusMapOpensInThreeViews) {
    const std::filesystem::path maps = std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps";
    if (!std::filesystem::exists(maps))
        GTEST_SKIP() << "no corpus at " << maps;
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(maps)) {
        if (entry.path().extension() != ".map")
            continue;
        // Cleared for each map, so that a message checked below belongs to the map just opened.
        prompts.messages.clear();
        mapEntity* map = frame->openMap(entry.path().string());
        ASSERT_NE(map, nullptr) << entry.path();
        const std::string name = mapDisplayName(*map);
        const auto views = frame->viewsOf(map);
        ASSERT_EQ(views.size(), 3u);
        EXPECT_EQ(views[0]->windowTitle().toStdString(), "XYView (Top): " + name);
        EXPECT_EQ(views[1]->windowTitle().toStdString(), "YZView (Side): " + name);
        EXPECT_EQ(views[2]->windowTitle().toStdString(), "XZView (Front): " + name);
        // A missing texture archive is the one message allowed; anything else fails with the map's
        // path, the caption and the text.
        for (const recordedPrompt& m : prompts.messages)
            EXPECT_EQ(m.text.rfind("Could not load wadfile", 0), 0u)
                << entry.path() << ": " << m.caption << ": " << m.text;
        // Each map is closed before the next one opens, and the empty session at the end confirms
        // that none stayed behind.
        frame->closeMapDocument(map);
        ++opened;
    }
    // A folder that exists but holds hardly any maps would otherwise pass without testing much.
    EXPECT_GE(opened, 10);
    EXPECT_TRUE(session.documents().empty());
}

} // namespace
