// Memory conservation while compiling: the first compile releases, the last one to close
// restores, members joining or leaving meanwhile are handled, and the editor session's archives
// drop their caches.

#include "app/memoryConservation.h"
#include "app/editorSession.h"
#include "platform/settingsStore.h"
#include "textures/textureCache.h"
#include "textures/wadFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct recorder {
    std::vector<std::string> events;
    memoryConservation::membership join(memoryConservation& registry, const std::string& name) {
        return registry.join([this, name] { events.push_back(name + " released"); },
                             [this, name] { events.push_back(name + " restored"); });
    }
};

TEST(memoryConservation, releasedOnceAndRestoredWhenTheLastCompileCloses) {
    memoryConservation registry;
    recorder r;
    auto camera = r.join(registry, "camera");
    auto browser = r.join(registry, "browser");

    auto first = registry.conserve();
    EXPECT_EQ(r.events, (std::vector<std::string>{"camera released", "browser released"}));
    auto second = registry.conserve();
    EXPECT_EQ(registry.holds(), 2u);
    EXPECT_EQ(r.events.size(), 2u);

    // A window opened during the compile keeps its memory, and is not restored.
    auto lateWindow = r.join(registry, "late");
    first.reset();
    EXPECT_TRUE(registry.conserving());
    EXPECT_EQ(r.events.size(), 2u) << "another compile still runs";
    // A member that goes away meanwhile is not restored.
    browser.reset();
    second = {};
    EXPECT_FALSE(registry.conserving());
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"camera released", "browser released", "camera restored"}));

    // A hold moved keeps counting once; the next compile releases again.
    r.events.clear();
    auto third = registry.conserve();
    memoryConservation::hold moved = std::move(third);
    EXPECT_EQ(registry.holds(), 1u);
    EXPECT_EQ(r.events, (std::vector<std::string>{"camera released", "late released"}));
    moved.reset();
    third.reset();
    EXPECT_EQ(registry.holds(), 0u);
    EXPECT_EQ(r.events.back(), "late restored");
}

TEST(memoryConservation, aMemberMayLeaveWhileBeingReleased) {
    memoryConservation registry;
    std::vector<std::string> events;
    memoryConservation::membership second;
    auto first = registry.join(
        [&] {
            events.push_back("first");
            second.reset(); // closing a window closes another
        },
        {});
    second = registry.join([&] { events.push_back("second"); }, {});
    auto hold = registry.conserve();
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    EXPECT_EQ(registry.members(), 1u);
    // A hold outliving its registry is harmless.
    auto registryGone = std::make_unique<memoryConservation>();
    auto late = registryGone->conserve();
    registryGone.reset();
    late.reset();
}

TEST(memoryConservation, theSessionsArchivesDropTheirCaches) {
    using namespace fixtures;
    tempDir dir;
    writeFile(dir.file("t.wad"), wadBytes({miptex("a", 64, 64), miptex("b", 32, 32)}));
    memorySettingsStore store;
    editorSession session(store);
    auto* archive =
        dynamic_cast<textureCache*>(session.getResources().loadWadFile(dir.file("t.wad"), false));
    ASSERT_NE(archive, nullptr);
    archive->findTexture("a")->pixels();
    archive->findTexture("b")->pixels();
    ASSERT_EQ(archive->cachedCount(), 2u);
    {
        auto hold = session.conservation().conserve();
        EXPECT_EQ(archive->cachedCount(), 0u);
    }
    // Drawing fills the cache again; nothing has to be restored.
    archive->findTexture("a")->pixels();
    EXPECT_EQ(archive->cachedCount(), 1u);
}

} // namespace
