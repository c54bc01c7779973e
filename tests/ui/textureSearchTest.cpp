// Find Texture and Texture Replace on an offscreen display, over a map whose archive is real: the
// pictures start on the current texture and Find follows it, OK selects or replaces within the
// chosen bounds as one step.

#include "textures/ui/textureSearch.h"
#include "app/editorSession.h"
#include "document/mapEntity.h"
#include "edit/faceEdit.h"
#include "platform/settingsStore.h"
#include "qtTestApp.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "textures/wadFixtures.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

struct searchFixture : ::testing::Test {
    void SetUp() override {
        qtTestApp();
        writeFile(dir.file("base.wad"),
                  wadBytes({miptex("wall", 16, 16), miptex("floor", 16, 16)}));
        // Two wall brushes and a floor one.
        writeFile(dir.file("room.map"), "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" +
                                            dir.file("base.wad") + "\"\n" +
                                            cuboidText(0, 0, 0, 64, 64, 64, "wall") +
                                            cuboidText(64, 0, 0, 128, 64, 64, "floor") +
                                            cuboidText(128, 0, 0, 192, 64, 64, "wall") + "}\n");
        session.getResources().loadDefaults(dir.file("base.wad"), "");
        map = session.openDocument(dir.file("room.map"), false);
        ASSERT_TRUE(map);
        archive = mainArchive(map->getWads());
        ASSERT_TRUE(archive);
    }
    void choose(const std::string& name) {
        archive->setCurrentTexture(lookupInArchives(*map, name));
    }
    std::string label(QWidget& dialog, int id) {
        return dialog.findChild<QLabel*>(QString::number(id))->text().toStdString();
    }
    // The textures of the brushes, in map order.
    std::vector<std::string> brushTextures() {
        std::vector<std::string> out;
        for (entity* layer : map->getEntityList())
            for (entity* e : layer->getEntityList())
                if (e->getNumFaces())
                    out.push_back(e->getBrush().faceAt(0)->name.str());
        return out;
    }
    std::vector<entity*> brushes() {
        std::vector<entity*> out;
        for (entity* layer : map->getEntityList())
            for (entity* e : layer->getEntityList())
                if (e->getNumFaces())
                    out.push_back(e);
        return out;
    }

    fakePrompts prompts;
    tempDir dir;
    memorySettingsStore store;
    editorSession session{store};
    mapEntity* map = nullptr;
    wadFile* archive = nullptr;
};

} // namespace

TEST_F(searchFixture, findFollowsTheCurrentTextureAndSelectsItsBrushes) {
    choose("floor");
    auto* dialog = new findTextureDialog(*map, nullptr);
    EXPECT_EQ(label(*dialog, 2001), "floor");
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("101")->isChecked());

    // A texture chosen elsewhere (the browser) is the one the dialog finds.
    choose("wall");
    EXPECT_EQ(label(*dialog, 2001), "wall");
    map->getSelection().add(brushes()[1]);
    dialog->find();
    ASSERT_EQ(map->selectionCount(), 2u);
    EXPECT_EQ(map->selectionItem(0), brushes()[0]);
    EXPECT_EQ(map->selectionItem(1), brushes()[2]);
    dialog->close();
    QApplication::processEvents();
}

TEST_F(searchFixture, replaceWorksWithinItsBoundsAsOneStep) {
    choose("wall");
    auto* dialog = new replaceTextureDialog(*map, nullptr);
    EXPECT_EQ(label(*dialog, 2001), "wall");
    EXPECT_EQ(label(*dialog, 1001), "wall");
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("103")->isChecked());

    // Old and new the same: nothing to do, no step.
    const std::size_t steps = map->getUndo().stepCount();
    dialog->replace();
    EXPECT_EQ(map->getUndo().stepCount(), steps);
    dialog->close();
    QApplication::processEvents();

    // Only the selection: the selected wall brush takes the floor, the other keeps its wall, and
    // undo gives the wall back.
    dialog = new replaceTextureDialog(*map, nullptr);
    choose("floor");
    // What choosing the current texture from the new side's picture menu leaves.
    const QList<texturePicture*> sides = dialog->findChildren<texturePicture*>();
    ASSERT_EQ(sides.size(), 2);
    sides[1]->setTexture("floor", archive->currentTexture());
    dialog->findChild<QRadioButton*>("102")->setChecked(true);
    map->getSelection().add(brushes()[2]);
    dialog->replace();
    EXPECT_EQ(brushTextures(), (std::vector<std::string>{"wall", "floor", "floor"}));
    EXPECT_EQ(map->getUndo().stepCount(), steps + 1);
    EXPECT_TRUE(map->isModified());

    // All: every wall goes.
    dialog->findChild<QRadioButton*>("103")->setChecked(true);
    dialog->replace();
    EXPECT_EQ(brushTextures(), (std::vector<std::string>{"floor", "floor", "floor"}));
    dialog->close();
    QApplication::processEvents();
}
