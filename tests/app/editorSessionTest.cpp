#include "app/editorSession.h"

#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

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
    EXPECT_TRUE(session.getOptions().previousFiles[0].empty());
}

TEST_F(sessionFixture, OpeningAgainMovesToTheTopOfRecentFiles) {
    const auto dir = std::filesystem::temp_directory_path() / "cindral-session-test";
    std::filesystem::create_directories(dir);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back((dir / ("m" + std::to_string(i) + ".map")).string());
        std::ofstream(paths.back()) << "{\n\"classname\" \"worldspawn\"\n}\n";
    }
    std::size_t progressCalls = 0;
    for (const auto& p : paths)
        ASSERT_NE(session.openDocument(
                      p, true, [&](std::size_t, std::size_t, std::size_t) { ++progressCalls; }),
                  nullptr);
    EXPECT_GE(progressCalls, 3u);
    ASSERT_NE(session.openDocument(paths[0], true), nullptr);
    const auto& recent = session.getOptions().previousFiles;
    EXPECT_EQ(recent[0], paths[0]);
    EXPECT_EQ(recent[1], paths[2]);
    EXPECT_EQ(recent[2], paths[1]);
    EXPECT_TRUE(recent[3].empty());
    std::filesystem::remove_all(dir);
}

TEST_F(sessionFixture, ExitAsksForEveryModifiedMapAndNeverDropsOneUnsaved) {
    mapEntity* first = session.newDocument();
    mapEntity* clean = session.newDocument();
    mapEntity* second = session.newDocument();
    first->setKey("message", "First");
    first->setModified();
    second->setModified();
    (void)clean;
    std::vector<mapEntity*> saved;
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
    EXPECT_TRUE(session.documents().empty());
    options reloaded;
    reloaded.load(store);
    EXPECT_EQ(reloaded.rightTraySize, 77);
}

} // namespace
