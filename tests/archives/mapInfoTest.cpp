// The map information: counts from the document, file dates in local time, the compiled level
// beside the map, and the level exits.

#include "archives/mapInfo.h"
#include "archiveTestSupport.h"
#include "compile/compileExport.h"
#include "document/entityClass.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <ctime>
#include <gtest/gtest.h>
#include <sys/time.h>

using namespace archiveTest;

namespace {

// Tests what gatherMapInformation reports for a map and the helpers that work on files and dates
// beside it. This text supplies the counted cases: two world brushes, two lights of which one has
// no origin, two starts spelt in different case, and two level exits of which one names no map.
// The file tests write real files, set their modification times and fix the time zone, because the
// dates shown are local time.
const std::string levelText =
    "{\n\"classname\" \"worldspawn\"\n\"message\" \"The Slipgate\"\n" +
    cuboidText(0, 0, 0, 64, 64, 64) + cuboidText(64, 0, 0, 128, 64, 64) +
    "}\n"
    "{\n\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n"
    "\"XMPcindralflags\" \"2\"\n}\n"
    "{\n\"classname\" \"light\"\n\"XMPcindralflags\" \"2\"\n}\n"
    "{\n\"classname\" \"INFO_PLAYER_DEATHMATCH\"\n\"origin\" \"32 32 32\"\n}\n"
    "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"9 9 9\"\n}\n"
    "{\n\"classname\" \"trigger_changelevel\"\n\"map\" \"e1m2\"\n" +
    cuboidText(0, 0, 64, 64, 64, 128) +
    "}\n"
    "{\n\"classname\" \"trigger_changelevel\"\n" +
    cuboidText(64, 0, 64, 128, 64, 128) + "}\n";

// Sets the local time zone for one test.
class timeZone {
  public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // not outlive the change. tzset makes the C library take up the new zone.
    explicit timeZone(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            previous = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // The zone belongs to the whole process, so it is put back for the tests that run later.
    ~timeZone() {
        if (previous.empty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", previous.c_str(), 1);
        ::tzset();
    }

  private:
    std::string previous;
};

TEST(mapInfo, countsComeFromTheEntityTree) {
    fakePrompts prompts;
    fakeResources resources;
    readResult r = readMapText(levelText, resources);
    mapEntity& doc = *r.document;

    mapInformation info = gatherMapInformation(doc);
    EXPECT_EQ(info.mapName, "The Slipgate");
    // Two brushes in the world and one in each trigger; at six faces a brush this also gives the
    // 24 faces below.
    EXPECT_EQ(info.brushes, 4u);
    // The document, its layer, two lights, two starts and two triggers.
    EXPECT_EQ(info.entities, 8u);
    EXPECT_EQ(info.lights, 1u); // a light without origin is not one
    EXPECT_EQ(info.deathmatchStarts, 2u);
    EXPECT_EQ(info.faces, 24u);
    // The second trigger has no map key and so adds no exit.
    EXPECT_EQ(info.exits, std::vector<std::string>{"e1m2"});
    EXPECT_EQ(info.modifiedText, "False");

    // A hidden entity adds no faces and hides its subtree; a hidden layer is not a closed group, so
    // its members still count by their own visibility.
    entity* layer = doc.getCurrentLayer();
    entity* firstBrush = layer->getEntityList().itemAt(0);
    firstBrush->setKey("classname", "hidden");
    // One hidden brush takes its 6 faces out of the 24. Hiding the trigger below removes the 6 of
    // its brush as well, leaving 12.
    EXPECT_EQ(countVisibleFaces(doc), 18u);
    entity* trigger = doc.findByKeyValue(nullptr, "map", "e1m2");
    ASSERT_NE(trigger, nullptr);
    trigger->setKey("classname", "hidden");
    EXPECT_EQ(countVisibleFaces(doc), 12u);
    layer->setKey("XMPstate", "1");
    EXPECT_EQ(countVisibleFaces(doc), 12u);

    doc.setModified();
    info = gatherMapInformation(doc);
    EXPECT_EQ(info.modifiedText, "True");
    // The trigger lost its class name when it was renamed to hidden, so it is no longer found as
    // an exit.
    EXPECT_TRUE(info.exits.empty());
    // An empty message is kept as an empty name; the name Unnamed is for a map with no message
    // key.
    doc.setKey("message", "");
    EXPECT_EQ(gatherMapInformation(doc).mapName, "");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(mapInfo, unsavedMapHasNeitherFileNorLevel) {
    fakeResources resources;
    readResult r = readMapText("{\n\"classname\" \"worldspawn\"\n}\n", resources);
    r.document->setFileName("/nonexistent/folder/unnamed.map");
    const mapInformation info = gatherMapInformation(*r.document);
    EXPECT_EQ(info.mapName, "Unnamed");
    EXPECT_EQ(info.fileName, "Does not exist (/nonexistent/folder/unnamed.map)");
    EXPECT_EQ(info.mapDate, "");
    EXPECT_EQ(info.mapTime, "");
    // Named as the editor's compile would leave it.
    EXPECT_EQ(info.bspName, "Does not exist (/nonexistent/folder/unnamed-compile.bsp)");
    EXPECT_FALSE(info.bspExists);
    EXPECT_TRUE(info.bspSummary.empty());
}

TEST(mapInfo, savedMapShowsDatesAndTheCompiledLevelBesideIt) {
    timeZone utc("UTC0");
    scratchFolder dir;
    const std::string map = dir / "start.map";
    writeFile(map, "{\n\"classname\" \"worldspawn\"\n}\n");
    // The game's tools may leave the level in another case than the map's name.
    std::string bsp;
    // A version and 15 empty lumps at offset 124, the end of the file, are enough for a full
    // summary of 16 lines.
    put32(bsp, 29);
    for (int i = 0; i < 15; ++i) {
        put32(bsp, 124);
        put32(bsp, 0);
    }
    writeFile(dir / "START.BSP", bsp);
    // Access and modification time, in that order. They are set after the files are written,
    // because writing would replace them.
    const timeval times[2] = {{1700006700, 0}, {1700006700, 0}};
    ASSERT_EQ(::utimes(map.c_str(), times), 0);
    const timeval later[2] = {{1709251140, 0}, {1709251140, 0}};
    ASSERT_EQ(::utimes((dir / "START.BSP").c_str(), later), 0);

    fakeResources resources;
    readResult r = readMapText("{\n\"classname\" \"worldspawn\"\n}\n", resources);
    r.document->setFileName(map);
    const mapInformation info = gatherMapInformation(*r.document);
    EXPECT_EQ(info.fileName, map);
    EXPECT_EQ(info.mapDate, "15/11/2023");
    EXPECT_EQ(info.mapTime, "0:05"); // the hour as it is, also just after midnight
    ASSERT_TRUE(info.bspExists);
    // The level is reported under the name it has on disk, not the one derived from the map.
    EXPECT_EQ(info.bspName, dir / "START.BSP");
    EXPECT_EQ(info.bspDate, "29/2/2024");
    EXPECT_EQ(info.bspTime, "23:59");
    ASSERT_EQ(info.bspSummary.size(), 16u);
    EXPECT_EQ(info.bspSummary[0], "BSP Version: 29");
}

TEST(mapInfo, theNewerOfTheCompilesLevelAndOneBuiltByHand) {
    scratchFolder dir;
    const std::string map = dir / "start.xmp";
    writeFile(map, "{\n\"classname\" \"worldspawn\"\n}\n");
    std::string bsp;
    put32(bsp, 29);
    for (int i = 0; i < 15; ++i) {
        put32(bsp, 124);
        put32(bsp, 0);
    }
    // The compile's level and the map's own name: both are where the compile puts them.
    EXPECT_EQ(compileOutputLevelPath(map), compilePathsFor(map).levelFile());
    // With neither level on disk the result is an empty path.
    EXPECT_EQ(findCompiledLevel(map), "");
    writeFile(dir / "start-compile.bsp", bsp);
    writeFile(dir / "start.bsp", bsp);
    // The same two files are aged both ways round, 100 seconds apart, so neither name can win
    // merely by being looked for first.
    const std::pair<long, long> ages[] = {{1700000000, 1700000100}, {1700000100, 1700000000}};
    for (const auto& [compiled, byHand] : ages) {
        const timeval a[2] = {{compiled, 0}, {compiled, 0}};
        const timeval b[2] = {{byHand, 0}, {byHand, 0}};
        ASSERT_EQ(::utimes((dir / "start-compile.bsp").c_str(), a), 0);
        ASSERT_EQ(::utimes((dir / "start.bsp").c_str(), b), 0);
        EXPECT_EQ(findCompiledLevel(map),
                  compiled > byHand ? dir / "start-compile.bsp" : dir / "start.bsp");
    }
}

TEST(mapInfo, datesAreLocalTime) {
    {
        // In this notation the number is what must be added to local time to reach UTC, so CET-1
        // is one hour ahead of it. 23:59 on 29 February becomes 0:59 on 1 March. The inner block
        // ends this zone before the next one is set.
        timeZone plusOne("CET-1");
        const fileDate d = formatFileDate(1709251140); // 29 Feb 2024 23:59 UTC
        EXPECT_EQ(d.date, "1/3/2024");
        EXPECT_EQ(d.time, "0:59");
    }
    timeZone utc("UTC0");
    const fileDate epoch = formatFileDate(0);
    EXPECT_EQ(epoch.date, "1/1/1970");
    EXPECT_EQ(epoch.time, "0:00");
}

TEST(mapInfo, compiledLevelKeepsFolderAndBaseName) {
    // Only what follows the last dot of the file name is replaced: a.b.map becomes a.b.bsp. The
    // dot in the folder /q.1/ does not count as an extension, and a name without one has .bsp
    // added.
    const std::pair<const char*, const char*> cases[] = {
        {"/maps/e1m1.map", "/maps/e1m1.bsp"},
        {"/maps/e1m1.xmp", "/maps/e1m1.bsp"},
        {"start", "start.bsp"},
        {"/q.1/start", "/q.1/start.bsp"},
        {"c:\\quake\\maps\\dm1.map", "c:\\quake\\maps\\dm1.bsp"},
        {"/maps/a.b.map", "/maps/a.b.bsp"},
    };
    for (const auto& [map, bsp] : cases)
        EXPECT_EQ(compiledLevelPath(map), bsp) << map;
}

} // namespace
