// The tools in the editor's frame: the tool selector, the keys and menus that choose tools and
// reach them, and a view that draws only its selection again after a click.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/frameMenus.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "camera/pos3D.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/settingsStore.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "textures/ui/faceEditDialog.h"
#include "tools/toolSet.h"
#include "ui/qtTestApp.h"
#include "ui/shownFrame.h"
#include "views/pos.h"
#include "views/ui/mapView.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Runs the tools inside a shown main frame by sending it key and mouse events, command ids and
// combo box signals, then reads the current tool, the selection, the undo step count and the draw
// counters. Tests that need a map call openBrush() first: it sets top, the view that mouse(),
// pixel() and startMoveDrag() work on and that is null until then. Events go through sendEvent(),
// which returns once they are handled, so results can be read on the next line. Commands that open
// a modal dialog block, so a timer set beforehand looks at the dialog and closes it.
struct toolFrame : shownFrame {
    toolFrame() : shownFrame("tools") {}
    // A map of one brush (0 0 0 - 64 64 64) in its three views, the top view active.
    mapEntity* openBrush() {
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "one.map").string();
        // The temporary stream is destroyed at the end of this statement, so the file is written
        // and closed before openMap() reads it.
        std::ofstream(path) << worldspawnText(cuboidText(0, 0, 0, 64, 64, 64));
        mapEntity* map = frame->openMap(path);
        top = frame->viewsOf(map)[0];
        frame->mdi()->setActiveSubWindow(top);
        // Lets the events posted by opening and activating the window be handled before a test
        // sends its own.
        QApplication::processEvents();
        return map;
    }
    toolSet& tools() { return *session.tools(); }
    int current() { return tools().indexOf(tools().current()); }
    void key(QWidget* to, int k, Qt::KeyboardModifiers mods, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(to, &press);
        // The application takes the modifiers held from the key events: let go of them.
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &release);
    }
    // Follows Qt's rule for mouse events: b is the button that changed, held the buttons down
    // afterwards. A press has the button in both, a release only in b, and a move has NoButton as
    // b.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, at, top->surface()->viewport()->mapToGlobal(at), b, held,
                      Qt::NoModifier);
        QApplication::sendEvent(top->surface()->viewport(), &e);
    }
    // Turns map units on the view's two axes into viewport pixels at the current zoom. A point
    // taken before a zoom is no longer valid after it.
    QPoint pixel(float u, float v) const {
        return {top->view().screenU(u), top->view().screenV(v)};
    }
    // The brush clicked, then dragged by its middle with the button still held.
    void startMoveDrag(mapEntity& map) {
        // Must come before pixel(), since it changes the scale and origin that the conversion
        // uses.
        top->surface()->zoomToMap();
        const QPoint at = pixel(32, 32);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        // A fatal failure leaves only this helper, so the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(map.selectionCount(), 1u);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, pixel(64, 64), Qt::NoButton, Qt::LeftButton);
        // Returns with the drag under way and no release sent. How it ends is up to the calling
        // test.
        ASSERT_TRUE(tools().current()->dragsIn(top->view()));
    }

    mapWindow* top = nullptr;
};

} // namespace

TEST_F(toolFrame, theToolSelectorListsEveryToolGreysTheLaterOnesAndFollowsTheCurrent) {
    auto* combo = static_cast<QComboBox*>(frame->trayWidget(cmd::toolCombo));
    ASSERT_TRUE(combo->isEnabled());
    ASSERT_EQ(combo->count(), TOOL_COUNT);
    auto* model = static_cast<QStandardItemModel*>(combo->model());
    for (int i = 0; i < TOOL_COUNT; ++i) {
        EXPECT_EQ(combo->itemText(i).toStdString(), toolCaption(i));
        EXPECT_FALSE(combo->itemIcon(i).isNull()) << i;
        // The greying must match what the tool set itself reports, tool by tool.
        EXPECT_EQ(model->item(i)->isEnabled(), tools().available(i)) << i;
    }
    EXPECT_EQ(combo->currentIndex(), 1);
    // activated is the signal for a choice made by the user. Setting the index from code would not
    // emit it.
    emit combo->activated(0);
    EXPECT_EQ(current(), 0);
    // The other direction: a command changes the tool and the combo box has to follow.
    frame->command(toolCommand::brushHandles);
    EXPECT_EQ(combo->currentIndex(), static_cast<int>(toolIndex::handleTool));
}

TEST_F(toolFrame, keysChooseToolsAndReachTheToolOfTheActiveView) {
    mapEntity* map = openBrush();
    QWidget* surface = top->surface();
    key(surface, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(current(), static_cast<int>(toolIndex::createCube));
    // Escape goes from the cube tool back to tool 1. Tab then goes on to the vertex selector and
    // from there to tool 0.
    key(surface, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(current(), 1);
    key(surface, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(current(), static_cast<int>(toolIndex::vertexSelector));
    key(surface, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(current(), 0);
    key(surface, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(current(), 1);

    // Ctrl+C, Ctrl+V, Delete, Ctrl+Z: one step each, undo starting from no selection.
    map->selectOnly(map->getEntityList().first()->getEntityList().first());
    key(surface, Qt::Key_C, Qt::ControlModifier);
    key(surface, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(map->getEntityList().first()->getEntityList().count(), 2u);
    key(surface, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(map->getEntityList().first()->getEntityList().count(), 1u);
    // Something has to be selected before the undo, or finding nothing selected afterwards would
    // prove nothing.
    map->selectOnly(map->getEntityList().first()->getEntityList().first());
    key(surface, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(map->selectionCount(), 0u);
    // The undo takes back the delete alone, so the pasted brush is there again beside the first
    // one.
    EXPECT_EQ(map->getEntityList().first()->getEntityList().count(), 2u);

    // Plain S subtracts; Shift+S still zooms.
    const float scale = top->view().scaleU;
    key(surface, Qt::Key_S, Qt::ShiftModifier, "S");
    // Halving the scale zooms in, because the scale is the number of map units per pixel.
    EXPECT_EQ(top->view().scaleU, scale / 2);
    map->selectOnly(map->getEntityList().first()->getEntityList().last());
    const std::size_t steps = map->getUndo().stepCount();
    key(surface, Qt::Key_S, Qt::NoModifier, "s");
    // Same key without Shift: the zoom must stay as it was and one step must be added instead.
    EXPECT_EQ(top->view().scaleU, scale / 2);
    EXPECT_EQ(map->getUndo().stepCount(), steps + 1);

    // Ctrl+J flips along Y, as its item says.
    map->selectOnly(map->getEntityList().first()->getEntityList().first());
    key(surface, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(map->getUndo().stepCount(), steps + 2);
    // None of the operations above was refused with a message.
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(toolFrame, aClickDrawsOnlyTheSelectionAndADragRecordsOneStep) {
    mapEntity* map = openBrush();
    top->surface()->zoomToMap();
    // repaint() paints at once, so the counters read next are a baseline with nothing left to
    // draw.
    top->surface()->viewport()->repaint();
    const int maps = top->surface()->mapDrawCount();
    const int selections = top->surface()->selectionDrawCount();
    const QPoint at = pixel(32, 32);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    top->surface()->viewport()->repaint();
    ASSERT_EQ(map->selectionCount(), 1u);
    // The click changes only the selection, so the map drawn earlier is used again and only the
    // selection is drawn once more.
    EXPECT_EQ(top->surface()->mapDrawCount(), maps);
    EXPECT_EQ(top->surface()->selectionDrawCount(), selections + 1);

    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, pixel(64, 64), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, pixel(96, 96), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, pixel(96, 96), Qt::LeftButton, Qt::NoButton);
    // Two moves and a release make a single step, and the click before them made none.
    EXPECT_EQ(map->getUndo().stepCount(), 1u);
    EXPECT_TRUE(map->isModified());
    top->surface()->viewport()->repaint();
    EXPECT_EQ(top->surface()->mapDrawCount(), maps + 1); // the map changed
}

TEST_F(toolFrame, aClassCommandGivesTheSelectionThatClass) {
    mapEntity* map = openBrush();
    entity* brush = map->getEntityList().first()->getEntityList().first();
    map->selectOnly(brush);
    const entityClassList& classes = *map->getClassList();
    // The command id is built from the class's place in the list, so that place is searched for
    // rather than assumed.
    int unknown = -1;
    for (std::size_t i = 0; i < classes.count(); ++i)
        if (classes.getClasses().itemAt(i)->getName() == "unknown")
            unknown = static_cast<int>(i);
    // With -1 the id would fall just before the first class command and reach something else.
    ASSERT_GE(unknown, 0);
    frame->command(static_cast<uint16_t>(CLASS_MENU_FIRST_ID + unknown));
    EXPECT_EQ(*map->selectionItem(0)->getKey("classname"), "unknown");
    EXPECT_EQ(map->getUndo().stepCount(), 1u);
}

TEST_F(toolFrame, aDragWhoseReleaseNeverComesIsGivenUpWithNothingApplied) {
    mapEntity* map = openBrush();
    ASSERT_NO_FATAL_FAILURE(startMoveDrag(*map));
    // Another window takes the mouse: the release goes there.
    QEvent lost(QEvent::WindowDeactivate);
    // Sent to the surface itself, while the mouse events go to its viewport.
    QApplication::sendEvent(top->surface(), &lost);
    EXPECT_FALSE(tools().current()->dragsIn(top->view()));
    // A late release at a new point, (96, 96) instead of (64, 64), must not bring the abandoned
    // drag back.
    mouse(QEvent::MouseButtonRelease, pixel(96, 96), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(map->getUndo().stepCount(), 0u);
    EXPECT_FALSE(map->isModified());
    EXPECT_EQ(map->selectionCount(), 0u); // as Escape during a drag leaves it
}

// Compile! exports the map: a drag under way is given up first, as for the other commands that
// change or read the map under the tool.
TEST_F(toolFrame, compileEndsTheCurrentToolsDragBeforeItStarts) {
    mapEntity* map = openBrush();
    ASSERT_NO_FATAL_FAILURE(startMoveDrag(*map));
    // Stays false if no modal loop ever runs the timer, so the test also fails when the dialog
    // does not open.
    bool dragEndedFirst = false;
    // Must be set before the command, which does not return until its dialog is closed. The timer
    // fires inside the dialog's event loop and closes it.
    QTimer::singleShot(0, [&] {
        dragEndedFirst = !tools().current()->dragsIn(top->view());
        if (QWidget* options = QApplication::activeModalWidget())
            options->close();
    });
    frame->command(cmd::compile);
    EXPECT_TRUE(dragEndedFirst);
    mouse(QEvent::MouseButtonRelease, pixel(96, 96), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(map->getUndo().stepCount(), 0u);
}

// Matrix and Multi Dupe share one way in: a refusal without a selection, else their dialog.
TEST_F(toolFrame, matrixAndMultiDupeRefuseAnEmptySelectionAndOpenTheirDialogOtherwise) {
    mapEntity* map = openBrush();
    for (const auto& [id, title] :
         {std::pair{cmd::matrix, "Operate"}, std::pair{cmd::multiDupe, "Duplicate"}}) {
        // The first round leaves a selection and a message behind, so both are cleared for the
        // second.
        map->getSelection().clear();
        prompts.messages.clear();
        frame->command(id);
        ASSERT_EQ(prompts.messages.size(), 1u) << title;
        EXPECT_EQ(prompts.messages[0].caption, "Cannot continued");
        EXPECT_EQ(prompts.messages[0].text, "Select one or more brushes first");
        // Selects the layer rather than a brush of it, and the command accepts that.
        map->selectOnly(map->getEntityList().first());
        QString shown;
        QTimer::singleShot(0, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->windowTitle();
                dialog->close();
            }
        });
        frame->command(id);
        // If no dialog came up, shown is still empty and does not match.
        EXPECT_EQ(shown, title);
        // Still only the message of the refusal: opening the dialog adds none.
        EXPECT_EQ(prompts.messages.size(), 1u) << title;
    }
}

TEST_F(toolFrame, theModeMenuOfTheCameraIsTheFifthOfTheMenuBarWhileItsModeIsOn) {
    QMenuBar* bar = frame->menuBar();
    const int before = static_cast<int>(bar->actions().size());
    // Reads the menu bar anew at each call, so it shows the state at that moment.
    auto titles = [&] {
        std::vector<std::string> out;
        for (QAction* a : bar->actions())
            out.push_back(a->text().toStdString());
        return out;
    };
    struct row {
        uint8_t mode;
        const char* fifth;
        std::vector<std::string> items;
    } rows[] = {
        {editModes::faceEdit,
         "&Face-Edit",
         {"&Select All Faces\tL", "&Invert Selection\tI", "&End Face Edit\tCtrl+F"}},
        {editModes::touchUp,
         "Touch &up",
         {"&Select All Vertices\tL", "&Invert Selection\tI", "&End touch up\tCtrl+U"}},
    };
    for (const row& r : rows) {
        // The second row does not hide the first menu beforehand. The count stays at before + 1,
        // so one mode's menu takes the place of the other's.
        frame->menus().showModeMenu(r.mode, true);
        ASSERT_EQ(static_cast<int>(bar->actions().size()), before + 1);
        // Index 4 is the fifth place, so the menu is put in among the others, not merely added
        // somewhere.
        QAction* fifth = bar->actions()[4];
        EXPECT_EQ(fifth->text().toStdString(), r.fifth);
        std::vector<std::string> items;
        for (QAction* a : fifth->menu()->actions())
            items.push_back(a->text().toStdString());
        EXPECT_EQ(items, r.items);
    }
    frame->menus().showModeMenu(editModes::normal, false);
    EXPECT_EQ(static_cast<int>(bar->actions().size()), before);
    const std::vector<std::string> after = titles();
    EXPECT_EQ(std::count(after.begin(), after.end(), "Touch &up"), 0);
    // The positioner's button is greyed without a camera.
    QWidget* positioner = frame->menus().toolbarButton(toolCommand::cameraPositioner);
    ASSERT_NE(positioner, nullptr);
    EXPECT_FALSE(positioner->isEnabled());
}

// In face edit, L and I reach the Face Edit dialogs: L offers the first selected brush's first face
// and selects every face of it, I inverts; with nothing selected they do nothing.
TEST_F(toolFrame, lAndIInFaceEditSelectAndInvertTheFacesOfTheFaceDialogs) {
    mapEntity* map = openBrush();
    pos3D camera(map);
    camera.editMode = editModes::faceEdit;
    // The map keeps a plain pointer to a local camera, which has to be cleared before the camera
    // goes.
    map->camera = &camera;
    // The map outlives this camera, whichever way the test ends.
    const std::unique_ptr<mapEntity, void (*)(mapEntity*)> detach(
        map, [](mapEntity* m) { m->camera = nullptr; });
    frame->command(cmd::selectAllMarks);
    EXPECT_TRUE(faceEditDialogsOf(*map).empty());

    map->selectOnly(map->getEntityList().first()->getEntityList().first());
    frame->command(cmd::selectAllMarks);
    const std::vector<faceEditDialog*> dialogs = faceEditDialogsOf(*map);
    ASSERT_EQ(dialogs.size(), 1u);
    // Six is every face of a cuboid. Inverting that leaves none, and inverting again brings back
    // all six.
    EXPECT_EQ(dialogs[0]->faces().count(), 6u);
    frame->command(cmd::invertMarks);
    EXPECT_EQ(dialogs[0]->faces().count(), 0u);
    frame->command(cmd::invertMarks);
    EXPECT_EQ(dialogs[0]->faces().count(), 6u);

    dialogs[0]->close();
    // Lets events posted by the close be handled while the camera and the map still exist.
    QApplication::processEvents();
}
