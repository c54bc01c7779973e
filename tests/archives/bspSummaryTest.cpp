// The compiled level's header summary: the lines in their order and format, and the refusal of
// headers whose lumps do not fit the file.

#include "archives/bspSummary.h"
#include "archiveTestSupport.h"

#include <array>
#include <gtest/gtest.h>

using namespace archiveTest;

namespace {

// A header with the given lump lengths (in file order), the lumps laid end to end after it, and
// the lumps' bytes (zeros) so every lump lies inside the file.
std::string craftBsp(int32_t version, const std::array<uint32_t, 15>& lengths) {
    std::string out;
    put32(out, static_cast<uint32_t>(version));
    // The first lump starts behind the version (4 bytes) and 15 pairs of offset and length (8
    // bytes each): 4 + 120 = 124.
    uint32_t offset = 124;
    for (uint32_t length : lengths) {
        put32(out, offset);
        put32(out, length);
        offset += length;
    }
    // After the loop offset is the end of the last lump, so the zeros fill the file exactly that
    // far. With all lengths zero the file is the bare header.
    out.resize(offset, '\0');
    return out;
}

TEST(bspSummary, linesListEveryLumpInSummaryOrder) {
    // entities, planes, textures, vertices, vis, nodes, texinfo, faces, light, clipnodes, leafs,
    // marksurfaces, edges, surfedges, models
    const std::string bytes =
        craftBsp(29, {227, 30, 10972, 96, 7, 144, 240, 1000, 3, 17, 196, 12, 52, 96, 64});
    bspHeader header;
    std::string problem;
    // The file's size is passed beside the bytes, as the lumps are checked against it; problem is
    // filled for the failure message.
    ASSERT_TRUE(parseBspHeader(bytes, bytes.size(), header, problem)) << problem;
    // Models come last in the file but first here, and the four kinds measured in bytes close the
    // list with a count equal to their length. The other counts are whole records, rounded down:
    // 30 bytes of planes at 20 each give 1, and 17 bytes of clipnodes at 8 each give 2.
    EXPECT_EQ(bspSummaryLines(header), (std::vector<std::string>{
                                           "BSP Version: 29",
                                           "    1 models, (   64 bytes)",
                                           "    8 vertices, (   96 bytes)",
                                           "    1 planes, (   30 bytes)",
                                           "    7 leafs, (  196 bytes)",
                                           "    6 nodes, (  144 bytes)",
                                           "    6 texinfo, (  240 bytes)",
                                           "    2 clipnodes, (   17 bytes)",
                                           "   50 faces, ( 1000 bytes)",
                                           "    6 surfaces, (   12 bytes)",
                                           "   24 surfedges, (   96 bytes)",
                                           "   13 edges, (   52 bytes)",
                                           "10972 texture data bytes, (10972 bytes)",
                                           "    7 vis data bytes, (    7 bytes)",
                                           "    3 light data bytes, (    3 bytes)",
                                           "  227 entity data bytes, (  227 bytes)",
                                       }));

    scratchFolder dir;
    // Each of the 15 empty lumps has offset 124, the very end of the file, and must be accepted
    // there.
    writeFile(dir / "level.bsp", craftBsp(30, {}));
    const std::vector<std::string> lines = readBspSummary(dir / "level.bsp");
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "BSP Version: 30"); // any version is summarised
    EXPECT_TRUE(isBspSummary(lines));
}

TEST(bspSummary, headersThatDoNotFitTheFileAreRefused) {
    // The lengths add up to 120, so this file is 244 bytes long and its lumps fit; each damaged
    // case below changes one thing in it.
    const std::string good = craftBsp(29, {4, 20, 0, 12, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 64});
    // Overwrites one 8-byte directory entry in a copy of the good file. Entry 7, the faces, starts
    // at byte 4 + 8 * 7 = 60.
    auto withLump = [&](int index, uint32_t offset, uint32_t length) {
        std::string bytes = good;
        std::string field;
        put32(field, offset);
        put32(field, length);
        bytes.replace(4 + 8 * static_cast<std::size_t>(index), 8, field);
        return bytes;
    };
    // Offsets and lengths are reported as signed numbers: 0xffffffc0 is -64 and 0xfffffff0 is -16.
    // The faces case fails on its end, as 200 + 1000 = 1200 lies past byte 244, and the short
    // header is a single byte too small.
    const struct {
        const char* what;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"empty file", "", "Not a bsp file: 0 bytes, shorter than the 124-byte header"},
        {"short header", good.substr(0, 123),
         "Not a bsp file: 123 bytes, shorter than the 124-byte header"},
        {"faces past the end", withLump(7, 200, 1000),
         "Damaged bsp file: the faces lump (offset 200, length 1000) lies outside the file"},
        {"negative length", withLump(14, 124, 0xffffffc0u),
         "Damaged bsp file: the models lump (offset 124, length -64) lies outside the file"},
        {"negative offset", withLump(0, 0xfffffff0u, 4),
         "Damaged bsp file: the entity data bytes lump (offset -16, length 4) lies outside the "
         "file"},
    };
    scratchFolder dir;
    for (const auto& c : cases) {
        writeFile(dir / "bad.bsp", c.bytes);
        // A refusal comes back in place of the summary, as a list of one line. Callers have to ask
        // isBspSummary which of the two they were given.
        EXPECT_EQ(readBspSummary(dir / "bad.bsp"), std::vector<std::string>{c.expected}) << c.what;
        EXPECT_FALSE(isBspSummary(readBspSummary(dir / "bad.bsp")));
    }
    EXPECT_EQ(readBspSummary(dir / "missing.bsp"),
              std::vector<std::string>{"Could not open bsp file for read"});
    // A folder exists but is no readable file, and must give the same message as a missing one.
    EXPECT_EQ(readBspSummary(dir.path),
              std::vector<std::string>{"Could not open bsp file for read"});
}

TEST(bspSummary, corpusLevelsAreSummarised) {
    const std::filesystem::path corpus = std::filesystem::path(CINDRAL_CORPUS_DIR) / "bsp";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no BSP corpus at " << corpus;
    const std::vector<std::string> cube = readBspSummary((corpus / "q1_cube.bsp").string());
    // The numbers fit a cube: 6 faces of 4 edges each make 24 surfedges, and 120 bytes of planes
    // at 20 each make 6.
    EXPECT_EQ(cube, (std::vector<std::string>{
                        "BSP Version: 29",
                        "    1 models, (   64 bytes)",
                        "    8 vertices, (   96 bytes)",
                        "    6 planes, (  120 bytes)",
                        "    7 leafs, (  196 bytes)",
                        "    6 nodes, (  144 bytes)",
                        "    6 texinfo, (  240 bytes)",
                        "    0 clipnodes, (    0 bytes)",
                        "    6 faces, (  120 bytes)",
                        "    6 surfaces, (   12 bytes)",
                        "   24 surfedges, (   96 bytes)",
                        "   13 edges, (   52 bytes)",
                        "10972 texture data bytes, (10972 bytes)",
                        "    0 vis data bytes, (    0 bytes)",
                        "    0 light data bytes, (    0 bytes)",
                        "  227 entity data bytes, (  227 bytes)",
                    }));
    // Each regular file below this folder, at any depth, has to be a level that can be summarised,
    // so anything else stored there fails the test.
    for (const auto& file : std::filesystem::recursive_directory_iterator(corpus))
        if (file.is_regular_file()) {
            EXPECT_TRUE(isBspSummary(readBspSummary(file.path().string()))) << file.path();
        }
}

} // namespace
