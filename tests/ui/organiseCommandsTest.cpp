// The frame's organising commands: hide and show, the leading group, group files with the group
// popup, embedding, template instances and the properties of the selection.

#include "app/frameCommands.h"
#include "app/ui/entityPropertiesDialog.h"
#include "app/ui/frameMenus.h"
#include "app/ui/organiseWindows.h"
#include "app/ui/templateInstanceDialog.h"
#include "document/entityClass.h"
#include "document/mapWriter.h"
#include "tools/toolSet.h"
#include "ui/organiseFixture.h"
#include "views/pos.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <tuple>

namespace {

// The title is compared with its mnemonic, so callers pass "&Operate" and not "Operate". A title
// that matches nothing gives nullptr, and so does an action without a submenu, which is why
// callers assert the result.
QMenu* barMenu(mainFrame& frame, const QString& title) {
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

// Reads the map's direct children in list order. A child without XMPentityname still adds an empty
// string, so positions and count stay those of the map's list.
std::vector<std::string> layerNames(const mapEntity& map) {
    std::vector<std::string> out;
    for (const entity* e : map.getEntityList()) {
        const std::string* name = e->getKey("XMPentityname");
        out.push_back(name ? *name : "");
    }
    return out;
}

TEST_F(organiseFixture, theMenusShowOnlyCommandsThatWork) {
    QMenu* operate = barMenu(*frame, "&Operate");
    QMenu* tools = barMenu(*frame, "&Tools");
    ASSERT_TRUE(operate && tools);
    std::vector<std::string> shown;
    // Hidden actions and separators are skipped, so the expected list fixes both the wording and
    // the order of what the user sees. A command added to this menu, or made visible in it, has to
    // be added to the list as well.
    for (QAction* a : operate->actions())
        if (a->isVisible() && !a->isSeparator())
            shown.push_back(a->text().toStdString());
    EXPECT_EQ(shown,
              (std::vector<std::string>{"&Matrix...", "S&cale/Flip...", "CSG &Subtraction\tS",
                                        "CSG &Intersection", "H&ollow", "Set as &Leading", "&Group",
                                        "&Ungroup", "&Show temp. hidden", "&Hide selection\tJ"}));
    EXPECT_TRUE(frame->actionFor(cmd::entityTree)->isVisible());
    EXPECT_TRUE(frame->actionFor(cmd::insertGroup)->isVisible());
}

TEST_F(organiseFixture, hidingAndShowingRestoreTheClass) {
    // With nothing selected the command only prompts. It records no step, which the step count at
    // the end relies on.
    frame->command(cmd::hideSelection);
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (std::vector<std::string>{"Select one or more brushes first"}));
    map->selectOnly(&light());
    frame->command(cmd::hideSelection);
    // Hiding swaps the class name and keeps the old one in XMPoldclassname; showing reads it back
    // and removes that key. A hidden entity also leaves the selection.
    EXPECT_EQ(*light().getKey("classname"), "hidden");
    EXPECT_EQ(*light().getKey("XMPoldclassname"), "light");
    EXPECT_EQ(map->selectionCount(), 0u);
    frame->command(cmd::showHidden);
    EXPECT_EQ(*light().getKey("classname"), "light");
    EXPECT_EQ(light().getKey("XMPoldclassname"), nullptr);
    // One step for hiding and one for showing; the refused first attempt added none.
    EXPECT_EQ(map->getUndo().stepCount(), 2u);
}

TEST_F(organiseFixture, setAsLeadingShowsOneEntityUntilBackToMap) {
    map->getSelection().add(&light());
    map->getSelection().add(&lone());
    frame->command(cmd::setLeading);
    // Two selected entities are refused. Prompts pile up during a test, so back() picks the latest
    // one.
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue").back(),
              "Select one brush or group, or select nothing to see the whole map.");
    map->selectOnly(&lone());
    frame->command(cmd::setLeading);
    // The lone brush is wrapped in a new entity at the end of the layer, and each view of the map
    // takes that wrapper as its root. Because the wrapper is a real entity in the map, undo can
    // remove it while the views still point at it.
    entity* wrapper = layer().getEntityList().last();
    EXPECT_EQ(*wrapper->getKey("XMPentityname"), "Leading group");
    for (mapWindow* v : frame->viewsOf(map))
        EXPECT_EQ(v->view().rootEntity(), wrapper);
    EXPECT_TRUE(frame->trayWidget(cmd::backToMap)->isVisibleTo(frame.get()));
    // Undone, the wrapper leaves the map and the views show all of it again.
    frame->command(cmd::undo);
    // Runs the queued events before the views and the tray are looked at.
    settle();
    for (mapWindow* v : frame->viewsOf(map))
        EXPECT_EQ(v->view().rootEntity(), map);
    EXPECT_FALSE(frame->trayWidget(cmd::backToMap)->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->trayWidget(cmd::templateList)->isVisibleTo(frame.get()));
}

TEST_F(organiseFixture, groupFilesAreInsertedSavedAndOfferedAgain) {
    const std::string group =
        write("door.xmp",
              worldspawnText(layerText("a", cuboidText(0, 0, 0, 8, 8, 8)) + layerText("b", "")));
    // The fake file dialogs return this path instead of asking.
    files.answers = {group};
    frame->command(cmd::insertGroup);
    // The file's layers are appended after the existing one, each name followed by the full path
    // in brackets. Both arrive in a single step, so one undo would take the whole group out.
    EXPECT_EQ(layerNames(*map),
              (std::vector<std::string>{"layer1", "a (" + group + ")", "b (" + group + ")"}));
    EXPECT_EQ(session.getOptions().previousGroups[0], group);
    EXPECT_EQ(map->getUndo().stepCount(), 1u);

    // The popup offers it again, and the groups directory's files after it.
    session.getOptions().groupsDirectory = dir.string();
    // The returned menu is owned here. It has to outlive the triggering of its action further
    // down, because the action pointers belong to it.
    std::unique_ptr<QMenu> popup = buildGroupMenu(*frame);
    QAction* recent = popup->actions()[0];
    // Recent groups are commands numbered from 10000, with the slot in previousGroups as the
    // offset. Slot 0 is door.xmp, so 10001 is slot 1, still empty in this test.
    EXPECT_EQ(recent->data().toInt(), 10000);
    EXPECT_EQ(recent->text().toStdString(), group);
    QMenu* folder = nullptr;
    for (QAction* a : popup->actions())
        if (a->menu() && a->text() == "Group Directory")
            folder = a->menu();
    ASSERT_TRUE(folder);
    std::vector<std::string> listed;
    for (QAction* a : folder->actions())
        listed.push_back(a->text().toStdString());
    // small.xmp is in the list because the fixture writes its own map into the same directory.
    EXPECT_EQ(listed, (std::vector<std::string>{"door.xmp", "small.xmp"}));
    recent->trigger();
    // Three layers after the first insertion plus the two of door.xmp again make five. The same
    // group may be inserted repeatedly.
    EXPECT_EQ(map->getEntityList().count(), 5u);
    frame->command(10001); // an empty recent entry does nothing
    EXPECT_EQ(map->getEntityList().count(), 5u);

    // A file that cannot be read changes nothing.
    files.answers = {(dir / "missing.xmp").string()};
    frame->command(cmd::insertGroup);
    EXPECT_EQ(map->getEntityList().count(), 5u);
    EXPECT_EQ(prompts.countCaption("File Error - cannot continue"), 1u);

    // Save Group writes the selection alone, ".xmp" added.
    frame->command(cmd::saveGroup);
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue").back(), "Select some brushes first");
    map->selectOnly(&lone());
    // The answer has no extension, yet the file is read back as lone.xmp.
    files.answers = {(dir / "lone").string()};
    frame->command(cmd::saveGroup);
    std::ifstream saved(dir / "lone.xmp");
    const std::string text((std::istreambuf_iterator<char>(saved)), {});
    // The lone brush starts at x = 256, so its corner shows that it was written. The missing
    // "light" shows that its unselected neighbour in the layer was left out.
    EXPECT_NE(text.find("( 256 0 0 )"), std::string::npos) << text;
    EXPECT_EQ(text.find("light"), std::string::npos);
}

TEST_F(organiseFixture, anEmbeddedMapIsABoxWithItsBounds) {
    const std::string other = write("room.map", worldspawnText(cuboidText(-64, 0, 0, 64, 32, 96)));
    files.answers = {other};
    frame->command(cmd::embed);
    // Embedding appends one entity to the layer instead of the other map's contents. The cuboid
    // from (-64, 0, 0) to (64, 32, 96) gives XMPminx "-64" and XMPmaxz "96", stored as text like
    // other keys.
    entity* embed = layer().getEntityList().last();
    EXPECT_EQ(*embed->getKey("classname"), "embed");
    EXPECT_EQ(*embed->getKey("XMPminx"), "-64");
    EXPECT_EQ(*embed->getKey("XMPmaxz"), "96");
    EXPECT_EQ(*embed->getKey("XMPfilename"), other);
    EXPECT_EQ(session.getOptions().previousFiles[0], other);
}

TEST_F(organiseFixture, aTemplateInstanceComesFromItsDialog) {
    // The template is put into the list directly, without an edit. That records no undo step, so
    // the two undos at the end concern the placements alone, and the map's index has to be
    // invalidated by hand.
    layer().getEntityList().append(std::make_unique<entity>());
    entity& t = *layer().getEntityList().last();
    t.setKey("classname", "templateClass");
    t.setKey("XMPentityname", "pillar");
    map->invalidateIndex();
    // The dialog is modal: answered once it is up.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<templateInstanceDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>("104")->setText("0");
        dialog->accept(); // refused: the dialog stays
        dialog->findChild<QLineEdit*>("104")->setText("2");
        dialog->findChild<QLineEdit*>("107")->setText("90");
        dialog->findChild<QPushButton*>("1")->click();
    });
    frame->command(cmd::insertTemplate);
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (std::vector<std::string>{"Scale X must be a number other than 0"}));
    // The new instance becomes the selection, which is how the test gets hold of it. The dialog's
    // fields have turned into keys: "104" into XMPscalex and "107" into angle.
    entity* instance = map->selectionItem(0);
    ASSERT_TRUE(instance);
    EXPECT_EQ(*instance->getKey("classname"), "templateInstance");
    EXPECT_EQ(*instance->getKey("XMPclass"), "pillar");
    EXPECT_EQ(*instance->getKey("XMPscalex"), "2");
    EXPECT_EQ(*instance->getKey("angle"), "90");
    // The current tool's insertEntityAt placed it at the view's centre: with snap on, its class
    // box's minimum corner lands on the grid nearest the centre.
    const pos& view = frame->viewsOf(map).front()->view();
    ASSERT_TRUE(map->viewFlags & viewFlag::snap);
    const entityClass* cls = instance->getClass();
    ASSERT_TRUE(cls && cls->hasBoundingBox());
    // Checks both axes of the view in the same way, each with its own grid and centre.
    for (const auto& [axis, centre, grid] :
         {std::tuple{view.orienu, view.centreU(), view.gridU()},
          std::tuple{view.orienv, view.centreV(), view.gridV()}}) {
        // The box corner is what snaps, not the origin. With a grid of 16, a centre of 100 and a
        // class minimum of -8, the wanted corner is 92; it snaps to 96 and the origin becomes 104.
        // The distance of 4 is within half a grid, so 96 is the nearest line and not just some
        // multiple.
        const int corner = static_cast<int>(instance->origin[axis]) + cls->min(axis);
        EXPECT_EQ(corner % grid, 0) << "axis " << axis;
        EXPECT_LE(std::abs(corner - (centre + cls->min(axis))), grid / 2) << "axis " << axis;
    }
    // Depth, which this view cannot show, is the view's depth centre without snapping.
    EXPECT_EQ(static_cast<int>(instance->origin[view.depthAxis()]), view.depthCentre());
    // Without snap it is the centre itself; each placement is one step.
    map->viewFlags &= ~viewFlag::snap;
    auto second = std::make_unique<entity>();
    second->setKey("classname", "templateInstance");
    second->setKey("XMPclass", "pillar");
    // Ownership of the entity moves into the call, so the placed one is fetched again through the
    // selection.
    placeNewEntity(*frame, *map, std::move(second));
    entity* placed = map->selectionItem(0);
    ASSERT_TRUE(placed && placed != instance);
    EXPECT_EQ(static_cast<int>(placed->origin[view.orienu]), view.centreU());
    EXPECT_EQ(static_cast<int>(placed->origin[view.orienv]), view.centreV());
    EXPECT_EQ(*placed->getKey("XMPclass"), "pillar");
    // One undo for each placement, after which no instance is left. The template itself stays but
    // has the class templateClass, so the search does not match it.
    ASSERT_TRUE(map->undoStep());
    ASSERT_TRUE(map->undoStep());
    EXPECT_EQ(map->findByKeyValue(nullptr, "classname", "templateInstance"), nullptr);
}

TEST_F(organiseFixture, propertiesOpenForOneSelectedEntityOrTheWorldspawn) {
    frame->command(cmd::properties);
    EXPECT_TRUE(windowsOf<entityPropertiesDialog>().empty()) << "nothing selected";
    map->selectOnly(&light());
    frame->command(cmd::properties);
    ASSERT_EQ(windowsOf<entityPropertiesDialog>().size(), 1u);
    EXPECT_EQ(windowsOf<entityPropertiesDialog>()[0]->shownEntity(), &light());
    frame->command(cmd::editWorldspawn);
    ASSERT_EQ(windowsOf<entityPropertiesDialog>().size(), 2u);
    // The map entity is itself the worldspawn, so the second dialog shows the map object. The
    // light's dialog stays open beside it.
    EXPECT_EQ(windowsOf<entityPropertiesDialog>()[1]->shownEntity(), map);
}

// Several selected entities go the tools' way: the current tool groups them on Yes, and a tool
// that cannot group says so.
TEST_F(organiseFixture, propertiesOfSeveralEntitiesGroupThroughTheCurrentTool) {
    toolSet& tools = *session.tools();
    tools.setTool(&tools.at(toolIndex::entitySelector));
    map->selectOnly(&light());
    map->getSelection().add(&lone());
    prompts.answers = {promptAnswer::yes};
    frame->command(cmd::properties);
    EXPECT_EQ(prompts.textsWithCaption("Cindral asks"),
              (std::vector<std::string>{"Cannot edit multiple entities. Group then edit?"}));
    // The user agreed to group, but the entity selector refuses. The selection must then be left
    // as it was and no dialog may open.
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (std::vector<std::string>{"Cannot group with this tool"}));
    EXPECT_TRUE(windowsOf<entityPropertiesDialog>().empty());
    EXPECT_EQ(map->selectionCount(), 2u);

    // The brush selector can group. The same question is answered again, and this time the new
    // group replaces the two entities as the selection and is the one being edited.
    tools.setTool(&tools.at(toolIndex::brushSelector));
    prompts.answers = {promptAnswer::yes};
    frame->command(cmd::properties);
    ASSERT_EQ(map->selectionCount(), 1u);
    entity* grouped = map->selectionItem(0);
    EXPECT_EQ(grouped->getEntityList().count(), 2u);
    ASSERT_EQ(windowsOf<entityPropertiesDialog>().size(), 1u);
    EXPECT_EQ(windowsOf<entityPropertiesDialog>()[0]->shownEntity(), grouped);
    // The prompts of the first attempt are still counted, so a size of 1 means that the second
    // attempt added no refusal.
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue").size(), 1u) << "no second refusal";
    // The group is one step: undone, the two are back in the layer and the dialog closes.
    frame->command(cmd::undo);
    settle();
    // Light, pair and lone brush again. The dialog showed the group that has just gone, so it must
    // not stay open.
    EXPECT_EQ(layer().getEntityList().count(), 3u);
    EXPECT_TRUE(windowsOf<entityPropertiesDialog>().empty());
}

} // namespace
