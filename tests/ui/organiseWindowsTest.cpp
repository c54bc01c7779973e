// The layer windows and the entity tree on the real frame: they follow undo, deletions made
// elsewhere and the active map, and every change they make is one step (the layer switches none).

#include "app/frameCommands.h"
#include "app/ui/entityPropertiesDialog.h"
#include "app/ui/entityTreeWindow.h"
#include "app/ui/layerWindow.h"
#include "document/edit.h"
#include "ui/organiseFixture.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// Finds a check box by its number, which is its object name. A missing one fails the test here but
// still returns nullptr, which callers use unchecked.
QCheckBox* box(layerWindow* w, int id) {
    auto* b = w->findChild<QCheckBox*>(QString::number(id));
    EXPECT_NE(b, nullptr) << id;
    return b;
}

// Delivers the event synchronously, without the real pointer. "button" is the one that changed, so
// it is NoButton for a move, and "held" is what is down afterwards, so it is NoButton for the
// release. The position is in the widget's own coordinates, hence the tree's viewport as receiver.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Sent straight to the widget, so it needs no keyboard focus.
void key(QWidget* w, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

std::vector<std::string> rowNames(const layerWindow* w) {
    std::vector<std::string> out;
    for (const layerRow& r : w->rows())
        out.push_back(r.name);
    return out;
}

TEST_F(organiseFixture, layerWindowsOpenOncePerMapUnlessShiftIsHeld) {
    frame->command(cmd::layersList);
    // The list command and the button lead to the same window. The extra true in the next command
    // stands for Shift and opens a second one.
    frame->command(cmd::layersButton);
    ASSERT_EQ(windowsOf<layerWindow>().size(), 1u) << "the open one is raised";
    frame->command(cmd::layersList, true);
    EXPECT_EQ(windowsOf<layerWindow>().size(), 2u);
    layerWindow* w = windowsOf<layerWindow>()[0];
    EXPECT_EQ(w->windowTitle(), "Layers");
    EXPECT_EQ(w->parentWidget()->geometry().size(), QSize(400, 200));
    EXPECT_EQ(rowNames(w), (std::vector<std::string>{"layer1"}));
    // Closing the map takes its layer windows along.
    frame->closeMapDocument(map);
    // The windows are gone only after queued deletions have run.
    settle();
    EXPECT_TRUE(windowsOf<layerWindow>().empty());
}

TEST_F(organiseFixture, switchesInsertAndClicksChangeTheMap) {
    frame->command(cmd::layersList);
    layerWindow* w = windowsOf<layerWindow>()[0];
    // Insert: a new current layer, blue as the second row.
    key(w->list(), Qt::Key_Insert);
    ASSERT_EQ(w->rows().size(), 2u);
    entity* added = map->getEntityList().last();
    // The new layer is appended to the map and becomes current at once, as a single step.
    EXPECT_EQ(map->getCurrentLayer(), added);
    EXPECT_EQ(w->rows()[1].colour, (std::array<uint8_t, 3>{0, 0, 255}));
    EXPECT_TRUE(w->rows()[1].current);
    EXPECT_EQ(map->getUndo().stepCount(), 1u);

    // "Visible" of the new row: bit 0 of its state, modified, no step.
    box(w, 1001)->click();
    EXPECT_EQ(*added->getKey("XMPstate"), "1");
    // The same row's wire switch sets bit 16 in the entity's flags. Like the visible switch it
    // adds no step, so the count stays at the one from the insertion.
    box(w, 3001)->click();
    EXPECT_EQ(added->flags & 16u, 16u);
    EXPECT_EQ(map->getUndo().stepCount(), 1u);
    EXPECT_FALSE(w->rows()[1].visible);
    EXPECT_TRUE(w->rows()[1].wire);
    EXPECT_FALSE(box(w, 1001)->isChecked());

    // A click on the first row makes it current; below the last row nothing happens.
    mouse(w->list(), QEvent::MouseButtonPress, QPoint(20, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(map->getCurrentLayer(), &layer());
    mouse(w->list(), QEvent::MouseButtonPress, QPoint(20, 95), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(map->getCurrentLayer(), &layer());
    auto* combo = qobject_cast<QComboBox*>(frame->trayWidget(cmd::layerCombo));
    EXPECT_EQ(combo->currentIndex(), 0) << "the tray's layer list follows";

    // Undo takes the inserted layer out of the window.
    ASSERT_TRUE(map->undoStep());
    EXPECT_EQ(w->rows().size(), 1u);
    // The row's check box is hidden, not destroyed: box() still finds it by its number.
    EXPECT_FALSE(box(w, 1001)->isVisible());
}

TEST_F(organiseFixture, theLayerMenuSelectsAndMoveSelectionMoves) {
    frame->command(cmd::layersList);
    layerWindow* w = windowsOf<layerWindow>()[0];
    // Selects the contents of the layer: light, group and lone brush. The group counts as one, not
    // as its two brushes.
    w->layerCommand(51683);
    EXPECT_EQ(map->selectionCount(), 3u);
    map->selectOnly(&lone());
    // The selection was changed directly on the map, so its listeners are told separately.
    map->selectionChanged();
    w->insertLayer();
    entity* second = map->getCurrentLayer();
    // Moves the selection into the current layer, which insertLayer() has just switched to the new
    // one. The lone brush leaves layer1 with 2 of its 3 entities.
    w->findChild<QPushButton*>("102")->click();
    EXPECT_EQ(second->getEntityList().count(), 1u);
    EXPECT_EQ(layer().getEntityList().count(), 2u);
    // Opens the properties of the current layer itself, not of what it holds.
    w->layerCommand(51682);
    auto dialogs = windowsOf<entityPropertiesDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->shownEntity(), second);
}

TEST_F(organiseFixture, layerWindowsFollowTheActiveMap) {
    frame->command(cmd::layersList);
    layerWindow* w = windowsOf<layerWindow>()[0];
    mapEntity* other = frame->openMap(write(
        "other.xmp", worldspawnText(layerText("x", "") + layerText("y", "") + layerText("z", ""))));
    ASSERT_TRUE(other);
    // Activating a view of the other map switches the existing layer window over to it; no new
    // window is opened. The dialog list's owner must change too, since that decides which map the
    // window closes with.
    frame->mdi()->setActiveSubWindow(frame->viewsOf(other).front());
    settle();
    EXPECT_EQ(w->map(), other);
    EXPECT_EQ(rowNames(w), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(frame->dialogs().mapOf(w), other) << "and close with it";
    activateView();
    EXPECT_EQ(rowNames(w), (std::vector<std::string>{"layer1"}));
}

// Adds an open entity tree to the fixture. The base set-up has to come first, as the tree command
// needs the frame and its map. The tree starts out empty, so tests fill it with the Update button
// or rebuild().
struct treeFixture : organiseFixture {
    entityTreeWindow* tree = nullptr;
    void SetUp() override {
        organiseFixture::SetUp();
        frame->command(cmd::entityTree);
        ASSERT_EQ(windowsOf<entityTreeWindow>().size(), 1u);
        tree = windowsOf<entityTreeWindow>()[0];
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        // The iterator goes depth first and also visits the children of collapsed items, so the
        // list is complete whatever is expanded.
        for (QTreeWidgetItemIterator it(tree->tree()); *it; ++it)
            out.push_back((*it)->text(0).toStdString());
        return out;
    }
};

TEST_F(treeFixture, theTreeFillsOnUpdateAndThenFollowsTheMap) {
    EXPECT_EQ(tree->windowTitle(), "Entity Tree");
    EXPECT_EQ(tree->tree()->topLevelItemCount(), 0) << "empty until Update";
    tree->findChild<QPushButton*>("100")->click();
    // Worldspawn, layer1, light, pair, its two brushes and the lone brush.
    EXPECT_EQ(texts().size(), 7u);
    QTreeWidgetItem* groupItem = tree->itemOf(&group());
    ASSERT_TRUE(groupItem);
    groupItem->setExpanded(true);
    // The group is kept as a reference and resolved after the deletion, because group() looks up
    // position 1, where the lone brush will then be.
    const entityRef groupRef = map->refTo(&group());

    // Deleted through another window: the tree drops it, and the expanded group stays expanded.
    {
        edit change(*map, "Delete");
        change.remove(&light());
        change.commit();
    }
    settle();
    EXPECT_EQ(texts().size(), 6u);
    ASSERT_TRUE(tree->itemOf(groupRef.resolve()));
    EXPECT_TRUE(tree->itemOf(groupRef.resolve())->isExpanded());
    ASSERT_TRUE(map->undoStep());
    settle();
    EXPECT_EQ(texts().size(), 7u);
}

TEST_F(treeFixture, dragsMoveEntitiesUnlessTheyWouldLoseOrRepeat) {
    tree->rebuild();
    // The whole map as text is the baseline, so an unwanted change anywhere would show, not just
    // one in the moved entities.
    const std::string before = xmpText(*map);
    // A drop of the group on its own child, or on the layer holding it, changes nothing.
    QTreeWidgetItem* groupItem = tree->itemOf(&group());
    // The first drop would put the group inside itself and lose it; the second would only repeat
    // where it already is. Neither may record a step.
    tree->dropOnto(groupItem, groupItem->child(0));
    tree->dropOnto(tree->itemOf(&group()), tree->itemOf(&layer()));
    EXPECT_EQ(map->getUndo().stepCount(), 0u);
    EXPECT_EQ(xmpText(*map), before);

    // The lone brush dragged with the mouse onto the group goes into it.
    QTreeWidget* view = tree->tree();
    // Items under a collapsed parent have no visible rectangle to aim at, so all are expanded
    // before positions are taken.
    view->expandAll();
    const QPoint from = view->visualItemRect(tree->itemOf(&lone())).center();
    const QPoint to = view->visualItemRect(tree->itemOf(&group())).center();
    // The identity is noted beforehand because lone() no longer finds the brush once it has moved
    // into the group.
    const entityId moved = lone().identity();
    mouse(view->viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A first move of 12 pixels turns the press into a drag; the next one carries it to the
    // target.
    mouse(view->viewport(), QEvent::MouseMove, from + QPoint(0, 12), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(tree->dragging());
    mouse(view->viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(tree->dragging());
    ASSERT_EQ(group().getEntityList().count(), 3u);
    EXPECT_EQ(group().getEntityList().last()->identity(), moved);
    EXPECT_EQ(map->getUndo().stepCount(), 1u);
    ASSERT_TRUE(map->undoStep());
    EXPECT_EQ(xmpText(*map), before);

    // The root is never dragged.
    const QPoint root = view->visualItemRect(view->topLevelItem(0)).center();
    // The same gesture with a longer move of 30 pixels, so it is the root that prevents the drag
    // and not too short a distance.
    mouse(view->viewport(), QEvent::MouseButtonPress, root, Qt::LeftButton, Qt::LeftButton);
    mouse(view->viewport(), QEvent::MouseMove, root + QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(tree->dragging());
    mouse(view->viewport(), QEvent::MouseButtonRelease, root + QPoint(0, 30), Qt::LeftButton,
          Qt::NoButton);
}

TEST_F(treeFixture, renameDeleteAndTheItemMenu) {
    tree->rebuild();
    const entityRef loneRef = map->refTo(&lone());
    tree->rename(tree->itemOf(&lone()), "pillar");
    EXPECT_EQ(*lone().getKey("XMPentityname"), "pillar");
    EXPECT_EQ(map->getUndo().stepCount(), 1u);
    settle();
    // The label is built from class name, entity name and face count; a cuboid has 6 faces.
    EXPECT_EQ(tree->itemOf(&lone())->text(0).toStdString(),
              lone().getClass()->getName() + ": Named: pillar numfaces: 6  ");
    tree->rename(tree->itemOf(&lone()), "pillar"); // the same name: nothing to record
    EXPECT_EQ(map->getUndo().stepCount(), 1u);

    // 51685 selects the light, and 51684 then adds the lone brush to it, so the count goes from 1
    // to 2.
    tree->itemCommand(51685, tree->itemOf(&light()));
    EXPECT_EQ(map->selectionCount(), 1u);
    tree->itemCommand(51684, tree->itemOf(&lone()));
    EXPECT_EQ(map->selectionCount(), 2u);
    tree->itemCommand(51721, tree->itemOf(&light()));
    EXPECT_EQ(windowsOf<entityPropertiesDialog>().size(), 1u);

    // The Delete key deletes the current item's entity, never the map; the light's dialog goes.
    tree->tree()->setCurrentItem(tree->tree()->topLevelItem(0));
    key(tree->tree(), Qt::Key_Delete);
    // Still the one step from the rename: deleting with the root as current item did nothing.
    EXPECT_EQ(map->getUndo().stepCount(), 1u);
    tree->tree()->setCurrentItem(tree->itemOf(&light()));
    key(tree->tree(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(layer().getEntityList().count(), 2u);
    EXPECT_TRUE(windowsOf<entityPropertiesDialog>().empty());

    // Set as leading on the lone brush: the views show it alone until Back to map.
    tree->itemCommand(51686, tree->itemOf(loneRef.resolve()));
    EXPECT_TRUE(frame->trayWidget(cmd::backToMap)->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->trayWidget(cmd::templateList)->isVisibleTo(frame.get()));
    frame->command(cmd::backToMap);
    EXPECT_FALSE(frame->trayWidget(cmd::backToMap)->isVisibleTo(frame.get()));
}

TEST_F(treeFixture, filtersComeFromTheirMenu) {
    tree->rebuild();
    QMenu* filters = tree->filterMenu();
    // The menu is never popped up here, so its signal is emitted by hand before the check marks
    // are read.
    emit filters->aboutToShow();
    EXPECT_TRUE(filters->actions()[0]->isChecked());
    EXPECT_FALSE(filters->actions()[2]->isChecked());
    filters->actions()[2]->trigger(); // only point entities
    EXPECT_EQ(tree->filters(), 7u);
    // The brushes are gone, both those inside the pair and the lone one, while worldspawn, layer
    // and the pair itself remain as rows. The third row is the light: it has no XMPentityname, so
    // it is listed as Unnamed.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "unknown: Named: worldspawn numfaces: 0  ",
                           "layer: Named: layer1 numfaces: 0  ",
                           "unknown: Named: Unnamed numfaces: 0  ",
                           "brush: Named: pair numfaces: 0  ",
                       }));
}

} // namespace
