/*
 * Drives one editor session through making, opening and closing maps, the questions asked at exit,
 * and the saving of its options. The session is built on a settings store in memory, and what it
 * tells or asks the user is read back from the fake prompts, whose answers a test queues
 * beforehand. Options are changed through the session's own record, so the tests can follow a
 * value from there to the recent files, to the views and back out of the store.
 */
#include "app/editorSession.h"

#include "camera/lightingStore.h"
#include "document/entity.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "support/recordingProgress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The session is constructed from the store, so the store has to be declared before it: members
// are built in declaration order and destroyed in reverse.
struct sessionFixture : ::testing::Test {
    memorySettingsStore store;
    editorSession session{store};
    fakePrompts prompts;
    void SetUp() override { session.getResources().useEmptyDefaults(); }
};

TEST_F(sessionFixture, NewDocumentIsAnEmptyWorldspawn) {
    mapEntity* doc = session.newDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(*doc->getKey("classname"), "worldspawn");
    EXPECT_EQ(doc->getFileName(), "unnamed.map");
    EXPECT_EQ(mapDisplayName(*doc), "Unnamed");
    // With a file name of "unnamed.map" and no message the display name is "Unnamed"; setting the
    // message key changes it at once, without a save or a reopen.
    doc->setKey("message", "Slipgate");
    EXPECT_EQ(mapDisplayName(*doc), "Slipgate");
    EXPECT_EQ(session.documents().size(), 1u);
    session.closeDocument(doc);
    EXPECT_TRUE(session.documents().empty());
}

TEST_F(sessionFixture, MissingMapIsReportedAndNothingOpens) {
    EXPECT_EQ(session.openDocument("/nonexistent/none.map", true), nullptr);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "File Error - cannot continue");
    EXPECT_EQ(prompts.messages[0].text, "Can't find requested map: /nonexistent/none.map");
    EXPECT_TRUE(session.documents().empty());
    // A failed open must not enter the recent files either, so the first slot stays empty.
    EXPECT_TRUE(session.getOptions().previousFiles[0].empty());
}

TEST_F(sessionFixture, OpeningAgainMovesToTheTopOfRecentFiles) {
    const auto dir = std::filesystem::temp_directory_path() / "cindral-session-test";
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back((dir / ("m" + std::to_string(i) + ".map")).string());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before the session opens it.
        std::ofstream(paths.back()) << "{\n\"classname\" \"worldspawn\"\n}\n";
    }
    recordingProgress loading;
    for (const auto& p : paths)
        ASSERT_NE(session.openDocument(p, true, &loading), nullptr);
    // Three maps with three calls give 9. The reopening below passes no progress object and so is
    // not part of this count.
    EXPECT_EQ(loading.calls.size(), 9u) << "begin, one step and end for each";
    ASSERT_NE(session.openDocument(paths[0], true), nullptr);
    const auto& recent = session.getOptions().previousFiles;
    // After the loop the order is m2, m1, m0. Reopening m0 moves it to the front and shifts the
    // other two down, and the empty fourth slot shows that its old entry was moved and not
    // doubled.
    EXPECT_EQ(recent[0], paths[0]);
    EXPECT_EQ(recent[1], paths[2]);
    EXPECT_EQ(recent[2], paths[1]);
    EXPECT_TRUE(recent[3].empty());
    std::filesystem::remove_all(dir);
}

TEST_F(sessionFixture, ExitAsksForEveryModifiedMapAndNeverDropsOneUnsaved) {
    mapEntity* first = session.newDocument();
    // This map is never marked as modified, so exactly two questions may appear below although
    // three maps are open.
    mapEntity* clean = session.newDocument();
    mapEntity* second = session.newDocument();
    first->setKey("message", "First");
    first->setModified();
    second->setModified();
    (void)clean;
    std::vector<mapEntity*> saved;
    // Builds a save callback with a fixed outcome. The outcome is captured by value because the
    // returned lambda outlives this call's parameter, while the list of saved maps is shared by
    // reference. The callback only records the map and does not touch its modified flag.
    auto save = [&](saveOutcome outcome) {
        return [&saved, outcome](mapEntity& d) {
            saved.push_back(&d);
            return outcome;
        };
    };

    // Yes to the first, Cancel on the second: the first is saved, the exit is off.
    prompts.answers = {promptAnswer::yes, promptAnswer::cancel};
    EXPECT_FALSE(session.confirmExit(save(saveOutcome::saved)));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].caption, "Continue?");
    EXPECT_EQ(prompts.messages[0].text,
              "Map First has been modified and not saved. Save before quitting?");
    EXPECT_EQ(prompts.messages[1].text,
              "Map Unnamed has been modified and not saved. Save before quitting?");
    EXPECT_EQ(saved, std::vector<mapEntity*>{first});

    // A Yes whose save is cancelled or fails stops the exit.
    for (saveOutcome outcome :
         {saveOutcome::cancelled, saveOutcome::failed, saveOutcome::declined}) {
        // The list is emptied for each round because the callback keeps appending to it.
        saved.clear();
        prompts.answers = {promptAnswer::yes};
        EXPECT_FALSE(session.confirmExit(save(outcome)));
    }

    // No to both: the editor may close.
    prompts.answers = {promptAnswer::no, promptAnswer::no};
    saved.clear();
    EXPECT_TRUE(session.confirmExit(save(saveOutcome::saved)));
    EXPECT_TRUE(saved.empty());
}

TEST_F(sessionFixture, OptionsAreSavedLast) {
    session.newDocument();
    session.getOptions().rightTraySize = 77;
    EXPECT_TRUE(session.saveOptionsAtExit());
    // Saving at exit also closes the documents that are still open, here the one made above.
    EXPECT_TRUE(session.documents().empty());
    options reloaded;
    reloaded.load(store);
    EXPECT_EQ(reloaded.rightTraySize, 77);
}

// The views read the session's own options record: what the View menu, the Options sheet and a
// load of the settings store put there is what the views draw and act with.
TEST_F(sessionFixture, ViewsDrawAndActWithTheSessionsOptions) {
    // The reference is taken before the options change, so the checks below hold only if the views
    // look at the live record and not at a copy made earlier.
    viewContext& views = session.viewState();
    options& o = session.getOptions();
    EXPECT_FALSE(views.drawing().entityNames);
    o.entityNames = 1;
    o.blackBack = 1;
    o.trackMouse = 0;
    EXPECT_TRUE(views.drawing().entityNames);
    EXPECT_TRUE(views.drawing().blackBack);
    EXPECT_FALSE(views.trackMouse());

    auto named = [](const char* classname) {
        auto e = std::make_unique<entity>();
        e->setKey("classname", classname);
        return e;
    };
    // Three bindings share key 13. The one without an entity is passed over, and light wins over
    // info_null because it was added earlier.
    o.addBinding(nullptr, 13);
    o.addBinding(named("light"), 13);
    o.addBinding(named("info_null"), 13);
    o.addBinding(named("monster_army"), 66);
    ASSERT_NE(views.boundEntity(13), nullptr);
    EXPECT_EQ(*views.boundEntity(13)->getKey("classname"), "light") << "the first usable binding";
    EXPECT_EQ(*views.boundEntity(66)->getKey("classname"), "monster_army");
    // Keys 0 and 65 have no binding; 65 lies right beside the bound 66, so a lookup that is off by
    // one would show here.
    EXPECT_EQ(views.boundEntity(0), nullptr);
    EXPECT_EQ(views.boundEntity(65), nullptr);
}

} // namespace

TEST_F(sessionFixture, LitImagesCountInTheMemoryFiguresUntilTheirMapCloses) {
    mapEntity* doc = session.newDocument();
    auto owned = std::make_unique<entity>();
    // Faces are numbered in the order they are added, so this one is face 0, which stays without
    // an image, and the next is face 1, which gets one.
    owned->getBrush().addFace({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    owned->getBrush().addFace({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    entity* brushEntity = doc->addChild(std::move(owned));
    const face& lit = *brushEntity->getBrush().faceAt(1);
    const face& plain = *brushEntity->getBrush().faceAt(0);
    litImage image;
    image.width = 16;
    image.height = 4;
    // 16 by 4 pixels at one byte each make the 64 bytes that the memory figures must report.
    image.pixels.assign(64, 0);
    session.lightingOf(*doc).put(brushEntity->identity(), 1, image);

    const faceLightmapFunction sizes = session.litImageSizes();
    ASSERT_TRUE(sizes(lit).has_value());
    EXPECT_EQ(sizes(lit)->width, 16u);
    EXPECT_EQ(sizes(lit)->height, 4u);
    EXPECT_FALSE(sizes(plain).has_value());
    EXPECT_EQ(measureMap(*doc, sizes).lightmaps, 64u);
    ASSERT_NE(session.litImagesOf(*doc)(brushEntity->identity(), 1), nullptr);

    session.closeDocument(doc);
    EXPECT_EQ(session.findLighting(*doc), nullptr);
}
