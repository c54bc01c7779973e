// The Compile command between its dialog and the overview: the form stored in the options (or
// refused, leaving them as they were), and the compile prepared: claimed, exported, with the tool
// programs of the settings; refused for a map being compiled, stopped when the export fails.

#include "app/compileSetup.h"
#include "app/options.h"
#include "compile/compileClaim.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(compileSetup, theFormGoesIntoTheOptionsOrNothingDoes) {
    fakePrompts prompts;
    options o;
    o.compileFlags = 0x0041;
    o.visLevel = 2;
    o.compileThreads = 0;
    o.visParams = "-level 2";
    compileForm f = compileFormFrom(o);
    EXPECT_EQ(f.flags, 0x0041);
    EXPECT_EQ(f.visLevel, 2);
    EXPECT_EQ(f.threadsText, "0");
    EXPECT_EQ(f.visParams, "-level 2");

    f.threadsEnabled = true;
    f.threadsText = "300";
    f.flags = 0x0001;
    EXPECT_FALSE(storeCompileForm(f, o));
    EXPECT_EQ(prompts.countCaption("Cannot continue"), 1u);
    EXPECT_EQ(o.compileFlags, 0x0041) << "a refused form stores nothing";
    EXPECT_EQ(o.compileThreads, 0);

    f.threadsText = "3";
    f.quakeParams = "+skill 3";
    ASSERT_TRUE(storeCompileForm(f, o));
    EXPECT_EQ(o.compileFlags, 0x0001);
    EXPECT_EQ(o.compileThreads, 3);
    EXPECT_EQ(o.quakeParams, "+skill 3");
}

struct prepareFixture : ::testing::Test {
    void SetUp() override {
        char pattern[] = "/tmp/cindral-prepare-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        document = readMapText("{\n\"classname\" \"worldspawn\"\n" +
                                   cuboidText(0, 0, 0, 64, 64, 64) + "}\n",
                               resources)
                       .document;
        document->setFileName(dir + "/level.xmp");
        store.createKey(SETTINGS_KEY).writeString("QBSP program", "/opt/tools/qbsp");
        o.compileFlags = 0x0011;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string dir;
    fakePrompts prompts;
    fakeResources resources;
    std::unique_ptr<mapEntity> document;
    memorySettingsStore store;
    options o;
};

TEST_F(prepareFixture, aPreparedCompileHoldsItsMapUntilItGoes) {
    std::optional<preparedCompile> p =
        prepareCompile(*document, o, store, {}, dir + "/autoback.xmp");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->request.settings.flags, 0x0011);
    EXPECT_EQ(p->request.settings.qbspProgram, "/opt/tools/qbsp");
    EXPECT_EQ(p->request.settings.lightProgram, "light");
    EXPECT_EQ(p->request.paths.exportFile, dir + "/level-compile.map");
    EXPECT_TRUE(fs::exists(dir + "/level-compile.map"));
    EXPECT_TRUE(fs::exists(dir + "/autoback.xmp"));
    EXPECT_TRUE(p->backupError.empty());

    // A second compile of the same map is refused while the first runs.
    EXPECT_FALSE(prepareCompile(*document, o, store, {}, dir + "/autoback.xmp"));
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{COMPILE_RUNNING_TEXT});
    p.reset();
    EXPECT_TRUE(prepareCompile(*document, o, store, {}, dir + "/autoback.xmp"));
}

TEST_F(prepareFixture, anExportThatCannotBeWrittenStartsNothing) {
    document->setFileName(dir + "/missing/level.xmp");
    EXPECT_FALSE(prepareCompile(*document, o, store, {}, dir + "/autoback.xmp"));
    EXPECT_EQ(prompts.countCaption("Cannot continue"), 1u);
    EXPECT_FALSE(compileClaim::isTaken(dir + "/missing/level-compile.map"));
    // The backup is still told apart: a compile goes on without it.
    document->setFileName(dir + "/level.xmp");
    const std::optional<preparedCompile> p =
        prepareCompile(*document, o, store, {}, dir + "/missing/autoback.xmp");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->backupError.empty());
}

} // namespace
