/*
 * Passes edited options to acceptOptions and checks what reaches the live session, the settings
 * store and the user's prompts. Callbacks supplied by the fixture append to one shared list, so
 * the order of the applied steps can be compared as a whole. The session is built on an in-memory
 * store that can be told to fail its commit, which lets a test separate saving from applying.
 */
#include "app/optionsAccept.h"

#include "app/editorSession.h"
#include "document/edit.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

struct acceptFixture : ::testing::Test {
    void SetUp() override { session.getResources().useEmptyDefaults(); }
    // The callbacks capture this, so they must not run once the fixture is gone. The camera
    // settings entry records the undo step count at the moment of the call, which shows whether
    // the new undo limit was already in force by then.
    optionsApplySteps recordingSteps() {
        optionsApplySteps s;
        s.joystick = [this] { steps.push_back("joystick"); };
        s.cameraSettings = [this](mapEntity& m) {
            steps.push_back("camera settings " + std::to_string(m.getUndo().stepCount()));
        };
        s.paletteRebuilt = [this] { steps.push_back("palette"); };
        s.cameraDisplay = [this](mapEntity&) { steps.push_back("camera display"); };
        s.layout = [this] { steps.push_back("layout"); };
        return s;
    }
    // The tests count on one committed edit making one undo step, so a document given n edits
    // holds n steps as long as its limit allows them.
    void addSteps(mapEntity& doc, int n) {
        for (int i = 0; i < n; ++i) {
            edit e(doc, "Add");
            e.add(std::make_unique<entity>());
            e.commit();
        }
    }
    fakePrompts prompts;
    memorySettingsStore store;
    // Declared after the store because its constructor takes it; members are destroyed in reverse
    // order, so the session also goes first.
    editorSession session{store};
    std::vector<std::string> steps;
};

TEST_F(acceptFixture, OkValidatesSavesAndAppliesInOrder) {
    mapEntity* a = session.newDocument();
    mapEntity* b = session.newDocument();
    addSteps(*a, 12);
    addSteps(*b, 3);
    options working = session.getOptions();
    working.undoLevels = 0; // validation makes it 10
    working.textureCacheSize = 77;
    working.mipType = 0;
    working.backClip = 0;
    EXPECT_TRUE(acceptOptions(working, session, recordingSteps()));
    // Each document gets its own camera settings call: the one with 12 steps is already cut to the
    // limit of 10, the one with 3 keeps them. The camera display calls come after the palette is
    // rebuilt.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"joystick", "camera settings 10", "camera settings 3",
                                        "palette", "camera display", "camera display", "layout"}));
    const options& live = session.getOptions();
    EXPECT_EQ(live.undoLevels, 10u);
    EXPECT_EQ(live.backClip, 5000u);
    EXPECT_EQ(a->getUndo().getLevels(), 10u);
    EXPECT_EQ(session.getResources().getTextureSettings().textureCacheSize, 77);
    EXPECT_EQ(session.getResources().getTextureSettings().mipType, 0);
    const settingsKey* key = store.openKey(SETTINGS_KEY);
    ASSERT_NE(key, nullptr);
    // The store receives the validated 10, not the 0 that was entered.
    EXPECT_EQ(key->readDword("Undo Levels"), 10u);
    EXPECT_EQ(store.commits, 1);
    // The palette was made again through the search path, which holds no palette here.
    EXPECT_EQ(prompts.textsWithCaption("Error!"),
              std::vector<std::string>{"Palette file quake.pal not found! Setting palette to "
                                       "grayscale. You must reinstall Cindral."});
}

TEST_F(acceptFixture, AStoreThatCannotBeWrittenIsReportedAndTheSettingsStillApply) {
    store.failCommits = true;
    options working = session.getOptions();
    working.largeness = 1;
    EXPECT_FALSE(acceptOptions(working, session, recordingSteps()));
    EXPECT_EQ(prompts.textsWithCaption("Error"), std::vector<std::string>{"Cannot write options!"});
    EXPECT_EQ(session.getOptions().largeness, 1);
    // Reaching the last step shows that the failed write did not cut the sequence short.
    EXPECT_EQ(steps.back(), "layout");
}

TEST_F(acceptFixture, TheBindingsAreCopiedDeepSoTheWorkingCopyCanGo) {
    auto working = std::make_unique<options>(session.getOptions());
    auto proto = std::make_unique<entity>();
    proto->setKey("XMPentityname", "torch");
    working->addBinding(std::move(proto), 13);
    acceptOptions(*working, session, {});
    // With the working copy destroyed, a binding that merely shared its entity pointer would
    // dangle in the checks below.
    working.reset();
    ASSERT_EQ(session.getOptions().bindingCount(), 1u);
    EXPECT_EQ(bindingListLine(session.getOptions().binding(0)), "Return (torch)");
}

} // namespace
