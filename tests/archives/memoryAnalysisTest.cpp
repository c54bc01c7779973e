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

// The report counts what the texture cache really holds (it counted nothing outside the tests,
// which gave it their own answer), and an archive open in the program is named in it.
TEST(memoryAnalysis, theTextureCacheItselfIsCounted) {
    fixtures::tempDir dir;
    const std::string path = dir.file("base.wad");
    fixtures::writeFile(
        path, fixtures::wadBytes({fixtures::miptex("one", 64, 64), fixtures::miptex("two", 64, 64),
                                  fixtures::miptex("three", 64, 64)}));
    textureCache archive(10);
    ASSERT_TRUE(archive.openArchive(path)) << archive.openError();
    archive.setFileName("base.wad");
    EXPECT_EQ(measureArchive(archive).textures, 0u); // nothing cached yet
    archive.findTexture("one")->pixels();
    archive.findTexture("two")->rgbData();
    EXPECT_EQ(analyseMemory({}, {&archive}).archiveLines(),
              (std::vector<std::string>{"base.wad - textures: 8192, extra OpenGl memory: 12288",
                                        "Total - textures: 8192, extra OpenGl memory: 12288"}));
}

} // namespace
