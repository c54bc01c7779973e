// A map's archives as the editor session keeps them: the Multiwads list with its refusals, the
// map taking a new list, the favourites read when an archive is loaded, and faces that follow
// an edit of the archive they use.

#include "app/wadManager.h"
#include "app/editorSession.h"
#include "document/mapTextures.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "textures/browserEdits.h"
#include "textures/pcx.h"
#include "textures/wadFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// The map names only base.wad but its first cube uses "brick", which that archive lacks. Its faces
// therefore start on the placeholder, and each test can see them move once an archive or an edit
// supplies the name.
struct mapArchivesFixture : ::testing::Test {
    void SetUp() override {
        writeFile(dir.file("base.wad"),
                  wadBytes({miptex("wall", 16, 16), miptex("floor", 16, 16)}));
        std::filesystem::create_directories(dir.file("more"));
        writeFile(dir.file("more/extra.wad"), wadBytes({miptex("brick", 16, 16)}));
        writeFile(dir.file("room.map"), "{\n\"classname\" \"worldspawn\"\n\"wad\" \"" +
                                            dir.file("base.wad") + "\"\n" +
                                            cuboidText(0, 0, 0, 64, 64, 64, "brick") +
                                            cuboidText(64, 0, 0, 128, 64, 64) + "}\n");
    }
    mapEntity* open() {
        // The map's archive is loaded here as the default one already, so opening the map shares
        // it instead of reading it again.
        session.getResources().loadDefaults(dir.file("base.wad"), "");
        mapEntity* map = session.openDocument(dir.file("room.map"), false);
        // Subscribed after the open, so heard holds only what the test itself causes.
        events = map->subscribe([this](const documentChange& c) { heard.push_back(c); });
        return map;
    }
    // The map's list holds the layers and each layer's list the entities. Entities without faces
    // are passed over, and the cube with "brick" comes first in the file.
    const texture* firstFaceTexture(mapEntity& map) {
        for (entity* layer : map.getEntityList())
            for (entity* e : layer->getEntityList())
                if (e->getNumFaces())
                    return e->getBrush().faceAt(0)->tex;
        return nullptr;
    }
    std::vector<std::string> archiveNames(const mapEntity& map) {
        std::vector<std::string> out;
        for (const textureArchive* a : map.getWads())
            out.push_back(a->fileName());
        return out;
    }

    fakePrompts prompts;
    tempDir dir;
    memorySettingsStore store;
    editorSession session{store};
    // Declared after session, so it is destroyed first and the subscription ends while the map it
    // watches still exists.
    documentSubscription events;
    std::vector<documentChange> heard;
};

TEST_F(mapArchivesFixture, multiwadsRefusesAnArchiveItWouldLoadAsOneItHas) {
    mapEntity* map = open();
    wadManager manager(*map);
    EXPECT_EQ(manager.names(), (std::vector<std::string>{dir.file("base.wad")}));
    // The same file name in another folder or another case is the archive the map has.
    writeFile(dir.file("more/BASE.WAD"), wadBytes({}));
    // The file was written just before, so the refusal comes from its name and not from a failed
    // load.
    EXPECT_FALSE(manager.add(dir.file("more/BASE.WAD")));
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (std::vector<std::string>{"This map already contains this wad!"}));
    // Adding changes just the manager's own list; the map is untouched until apply.
    ASSERT_TRUE(manager.add(dir.file("more/extra.wad")));

    // Ok: the faces find "brick" in the new archive; the map is modified and its windows told.
    ASSERT_TRUE(manager.apply(*map, session.getResources()));
    EXPECT_EQ(archiveNames(*map),
              (std::vector<std::string>{dir.file("base.wad"), dir.file("more/extra.wad")}));
    EXPECT_EQ(firstFaceTexture(*map)->name, "brick");
    EXPECT_TRUE(map->isModified());
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back().wads && heard.back().textures);

    // The second archive made the main one: the lists swap places.
    makeMainArchive(*map, 1);
    EXPECT_EQ(archiveNames(*map),
              (std::vector<std::string>{dir.file("more/extra.wad"), dir.file("base.wad")}));
}

TEST_F(mapArchivesFixture, multiwadsRefusesAnEmptyListAndLeavesTheMap) {
    mapEntity* map = open();
    wadManager manager(*map);
    manager.remove(0);
    // An index past the end is ignored.
    manager.remove(5);
    EXPECT_TRUE(manager.names().empty());
    EXPECT_FALSE(manager.apply(*map, session.getResources()));
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              (std::vector<std::string>{"Each map much have at least one wad!"}));
    // A refused list changes nothing: the map keeps its archive, is not marked as modified and
    // sends no event.
    EXPECT_EQ(map->getWads().size(), 1u);
    EXPECT_FALSE(map->isModified());
    EXPECT_TRUE(heard.empty());
}

TEST_F(mapArchivesFixture, facesFollowAnEditOfTheirArchive) {
    mapEntity* map = open();
    auto* base = dynamic_cast<wadFile*>(map->getWads()[0]);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(firstFaceTexture(*map), base->badTexture());
    const std::string file = dir.file("brick.pcx");
    writeFile(file, encodePcx(8, 8, ramp(8, 8).data(), gamePalette()));
    // The texture takes its name from the file, so brick.pcx becomes "brick", the name the faces
    // have been asking for.
    texture* brick = insertPcxTexture(*base, file);
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(firstFaceTexture(*map), brick);
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back().textures);
    EXPECT_FALSE(map->isModified()); // the map itself did not change

    // The removal asks first, so the answer has to be queued before the call.
    prompts.answers = {promptAnswer::yes};
    ASSERT_TRUE(removeTextureAsked(*base, *brick));
    // The removed texture must not stay in any face, so the faces go back to the archive's
    // placeholder.
    EXPECT_EQ(firstFaceTexture(*map), base->badTexture());
}

TEST_F(mapArchivesFixture, favouritesAreReadWhenTheArchiveIsLoaded) {
    // The key is named after the archive without folder or extension, base.wad giving "base". It
    // is filled before open because favourites are read while the archive loads.
    settingsKey& key = store.createKey(std::string(SETTINGS_KEY) + "\\wads\\base");
    key.writeDword("Num Favourites", 1);
    key.writeString("Favourite0", "floor");
    mapEntity* map = open();
    auto* base = dynamic_cast<wadFile*>(map->getWads()[0]);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->favourites().size(), 1u);
    EXPECT_EQ(base->favourites()[0]->name, "floor");

    // The new favourite follows the one read from the store, so saving writes a count of 2 and
    // "wall" as Favourite1, numbered from 0.
    base->addFavourite(base->findTexture("wall"));
    ASSERT_TRUE(session.getResources().saveFavourites(*base));
    EXPECT_EQ(key.readDword("Num Favourites"), 2u);
    EXPECT_EQ(key.readString("Favourite1", 50), "wall");
}

} // namespace
