// The memory estimate: records, lit images and windings per map, cached textures per archive,
// and the total without the extra OpenGL copies.

#include "archives/memoryAnalysis.h"
#include "document/mapEntity.h"
#include "support/mapFixtures.h"
#include "textures/textureArchive.h"
#include "textures/textureCache.h"
#include "textures/wadFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(memoryAnalysis, mapsCountRecordsLitImagesAndWindings) {
    fakeResources resources;
    const readResult r = readMapText("{\n\"classname\" \"worldspawn\"\n\"message\" \"Cube\"\n" +
                                         cuboidText(0, 0, 0, 64, 64, 64) + "}\n",
                                     resources);
    const std::size_t entities = r.document->countEntities(); // document, layer, brush
    ASSERT_EQ(entities, 3u);

    mapMemory m = measureMap(*r.document);
    EXPECT_EQ(m.name, "Cube");
    EXPECT_EQ(m.structures, 3 * sizeof(entity) + 6 * sizeof(face));
    EXPECT_EQ(m.lightmaps, 0u); // no face has a lit image
    EXPECT_EQ(m.windings, 6u * (4 + 20 * 4));

    int faces = 0;
    const faceLightmapFunction litHalf = [&](const face&) -> std::optional<lightmapSize> {
        if (faces++ % 2 == 0)
            return lightmapSize{16, 8};
        return std::nullopt;
    };
    m = measureMap(*r.document, litHalf);
    EXPECT_EQ(m.lightmaps, 3u * 128);

    const memoryReport report = analyseMemory({r.document.get(), r.document.get()}, {});
    EXPECT_EQ(
        report.mapLines(),
        (std::vector<std::string>{
            "Cube - structures: " + std::to_string(m.structures) + ", lightmaps: 0, windings: 504",
            "Cube - structures: " + std::to_string(m.structures) + ", lightmaps: 0, windings: 504",
            "Total - structures: " + std::to_string(2 * m.structures) +
                ", lightmaps: 0, windings: 1008"}));
    EXPECT_EQ(report.archiveLines(),
              std::vector<std::string>{"Total - textures: 0, extra OpenGl memory: 0"});
    EXPECT_EQ(report.totalText(), std::to_string(2 * m.structures + 1008));
}

TEST(memoryAnalysis, archivesCountTheirCachedTextures) {
    placeholderArchive base("base.wad");
    placeholderArchive empty("empty.wad");
    const archiveCacheFunction cache = [&](const textureArchive& a) {
        if (&a == &base)
            return std::vector<cachedTextureSize>{{64, 64, true}, {64, 64, false}};
        return std::vector<cachedTextureSize>{};
    };
    const memoryReport report = analyseMemory({}, {&base, &empty}, {}, cache);
    EXPECT_EQ(report.archiveLines(),
              (std::vector<std::string>{"base.wad - textures: 8192, extra OpenGl memory: 12288",
                                        "empty.wad - textures: 0, extra OpenGl memory: 0",
                                        "Total - textures: 8192, extra OpenGl memory: 12288"}));
    EXPECT_EQ(report.mapLines(),
              std::vector<std::string>{"Total - structures: 0, lightmaps: 0, windings: 0"});
    EXPECT_EQ(report.total, 8192u); // the extra copies are not part of the total

    // Sums do not wrap at 32 bits.
    const archiveCacheFunction huge = [](const textureArchive&) {
        return std::vector<cachedTextureSize>(300, {4096, 4096, true});
    };
    EXPECT_EQ(measureArchive(base, huge).extra, 300ull * 3 * 4096 * 4096);
}

// The editor's answer for the cache hook: what the archive's cache holds at this moment.
TEST(memoryAnalysis, theCacheHookReadsTheArchivesCache) {
    using namespace fixtures;
    textureCache archive(2);
    ASSERT_TRUE(archive.openSource(
        memorySource(wadBytes({miptex("a", 64, 64), miptex("b", 64, 64), miptex("c", 32, 16)})),
        "t.wad"));
    EXPECT_TRUE(cachedTexturesOf(archive).empty());
    archive.findTexture("a")->pixels();
    archive.findTexture("b")->rgbData();
    const memoryReport report = analyseMemory({}, {&archive}, {}, cachedTexturesOf);
    EXPECT_EQ(report.archiveLines()[0], "t.wad - textures: 8192, extra OpenGl memory: 12288");
    // The oldest leaves the full cache; cleared, the archive holds nothing.
    archive.findTexture("c")->pixels();
    const auto held = cachedTexturesOf(archive);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].renderWidth * held[1].renderHeight, 32u * 16);
    archive.clearCache();
    EXPECT_TRUE(cachedTexturesOf(archive).empty());
    // An archive without a cache holds none.
    placeholderArchive none("none.wad");
    EXPECT_TRUE(cachedTexturesOf(none).empty());
}

} // namespace
