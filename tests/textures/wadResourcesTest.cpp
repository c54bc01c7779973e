// Loading archives by name for documents: found through the search path, shared by file name,
// falling back to the default, and the placeholder default when even that is missing.

#include "app/resources.h"
#include "document/mapEntity.h"
#include "support/fakePrompts.h"
#include "textures/wadFile.h"
#include "wadFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Loads archives through applicationResources the way a document does and checks which archive
// object, and which texture, a name ends up at. Each test creates its own resources, so no loaded
// archive carries over from one test to the next. The default archive has to be settled first, as
// a failed load returns it and a missing default is itself replaced by a placeholder. Error
// prompts are compared as whole lists, which also proves that nothing else was reported.
class wadResources : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("gfx"));
        // The mixed case is deliberate input: the tests ask for "base.wad" and "BASE.wad", so
        // finding this file depends on a search that ignores case.
        writeFile(dir.file("gfx/Base.WAD"),
                  wadBytes({miptex("brick", 16, 16), miptex("sky", 32, 16)}));
        writeFile(dir.file("fake.wad"), "not an archive");
    }
    fakePrompts prompts;
    tempDir dir;
};

TEST_F(wadResources, archivesLoadThroughTheSearchPathAndAreSharedByName) {
    applicationResources resources;
    resources.useEmptyDefaults();
    resources.getSearchPath().addSearchDirectory(dir.path + "/gfx/");
    // The folder in this path does not exist here. Only the file name can lead to the archive,
    // through the search directory added above.
    textureArchive* first = resources.loadWadFile("c:\\quake\\base.wad", false);
    ASSERT_NE(first, resources.defaultWadFile());
    // The second request differs in case and has no folder, yet returns the same object, so
    // documents naming one archive in different ways share its textures.
    EXPECT_EQ(resources.loadWadFile("BASE.wad", false), first);
    EXPECT_EQ(first->fileName(), "c:\\quake\\base.wad") << "kept as the map named it";
    auto* wad = dynamic_cast<wadFile*>(first);
    ASSERT_NE(wad, nullptr);
    EXPECT_EQ(wad->textureCount(), 2u);
    EXPECT_FALSE(first->isPlaceholder(first->findTexture("BRICK")));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(wadResources, aFileThatIsNoArchiveFallsBackToTheDefault) {
    applicationResources resources;
    resources.loadDefaults(dir.path + "/gfx/base.wad", {});
    textureArchive* fallback = resources.loadWadFile(dir.path + "/fake.wad", false);
    EXPECT_EQ(fallback, resources.defaultWadFile());
    // One error is expected in total. A default that failed to load would add a second one and
    // break this comparison.
    EXPECT_EQ(prompts.textsWithCaption("Error"),
              std::vector<std::string>{"Could not load wadfile \"" + dir.path +
                                       "/fake.wad\", using default"});
}

TEST_F(wadResources, aMissingDefaultBecomesThePlaceholderArchive) {
    applicationResources resources;
    resources.loadDefaults("missing.wad", {});
    EXPECT_EQ(prompts.textsWithCaption("Error"),
              std::vector<std::string>{
                  "Could not load default wadfile missing.wad! Set the default in Options."});
    auto* wad = dynamic_cast<wadFile*>(resources.defaultWadFile());
    ASSERT_NE(wad, nullptr);
    EXPECT_EQ(wad->fileName(), "badwad");
    texture* t = wad->findTexture("anything");
    EXPECT_EQ(t->name, "BADTEXT");
    EXPECT_TRUE(wad->isPlaceholder(t));
    // The placeholder archive has BADTEXT as its single texture, so the current index has to be 0.
    EXPECT_EQ(wad->current(), 0);
}

TEST_F(wadResources, aMapsFacesResolveToTheTexturesOfItsArchives) {
    // The "wad" value is relative and no search directory is added in this test; the archive lies
    // in the gfx folder next to the map. The faces spell one texture in two cases and name one,
    // "stone", that the archive lacks.
    writeFile(dir.file("room.map"), "{\n\"classname\" \"worldspawn\"\n\"wad\" \"gfx/base.wad\"\n{\n"
                                    "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) BRICK 0 0 0 1 1\n"
                                    "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) brick 0 0 0 1 1\n"
                                    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) sky 0 0 0 1 1\n"
                                    "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) sky 0 0 0 1 1\n"
                                    "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) stone 0 0 0 1 1\n"
                                    "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) sky 0 0 0 1 1\n}\n}\n");
    applicationResources resources;
    resources.useEmptyDefaults();
    const auto document = openMapFile(dir.file("room.map"), 0, resources);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->getWads().size(), 1u);
    auto* wad = dynamic_cast<wadFile*>(document->getWads()[0]);
    ASSERT_NE(wad, nullptr);
    std::vector<std::string> resolved;
    // A std::function is used because the lambda calls itself. It takes an entity's own faces
    // before those of its children, so names come out in file order.
    std::function<void(const entity&)> walk = [&](const entity& e) {
        for (const auto& f : e.getBrush().getFaces())
            resolved.push_back(f->tex->name);
        for (const entity* child : e.getEntityList())
            walk(*child);
    };
    walk(*document);
    // The names are those stored in the archive: the face that says BRICK gives "brick". The extra
    // parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_EQ(resolved,
              (std::vector<std::string>{"brick", "brick", "sky", "sky", "BADTEXT", "sky"}));
}

TEST_F(wadResources, newSettingsReachEveryLoadedArchive) {
    applicationResources resources;
    textureSettings settings;
    settings.textureCacheSize = 7;
    // These settings are in place before any archive is loaded, so the default takes them on as it
    // loads. The second call has to reach an archive that is open already.
    resources.setTextureSettings(settings);
    resources.loadDefaults(dir.path + "/gfx/base.wad", {});
    auto* wad = dynamic_cast<wadFile*>(resources.defaultWadFile());
    ASSERT_NE(wad, nullptr);
    EXPECT_EQ(wad->capacity(), 7);
    settings.textureCacheSize = 3;
    settings.maxTextureSize = 100;
    resources.setTextureSettings(settings);
    EXPECT_EQ(wad->capacity(), 3);
    // Both sides of "sky" are below 100, so the limit does not apply per side: its 32 x 16 = 512
    // pixels exceed it, and the pattern is shown in their place.
    EXPECT_EQ(wad->findTexture("sky")->pixels(), unloadablePattern());
}

} // namespace
