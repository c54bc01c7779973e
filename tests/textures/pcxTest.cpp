// PCX export and import: the run-length encoding, row padding, the header's bytes per line,
// files that end early, and textures left alone when an import is refused.

#include "textures/pcx.h"
#include "support/fakePrompts.h"
#include "textures/wadFile.h"
#include "wadFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Cuts off the header and the last 769 bytes, which are the marker and 256 colours of three bytes,
// leaving only the encoded rows.
std::string rowsOf(const std::string& pcx) {
    return pcx.substr(PCX_HEADER_SIZE, pcx.size() - PCX_HEADER_SIZE - 769);
}

TEST(pcxExport, runsStopAt63AndHighBytesAreAlwaysRuns) {
    std::vector<uint8_t> row(70, 5);
    row.push_back(0xC0);
    row.push_back(7);
    const std::string pcx = encodePcx(72, 1, row.data(), palette::grey());
    // A run is 0xC0 plus its length, then the value, and 63 is the longest. The 70 fives become FF
    // 05 (63) and C7 05 (7). A single 0xC0 would itself look like a run length, so it is written
    // as a run of one, C1 C0, while 7 stands bare.
    EXPECT_EQ(rowsOf(pcx), std::string("\xFF\x05\xC7\x05\xC1\xC0\x07", 7));
    EXPECT_EQ(uint8_t(pcx[PCX_HEADER_SIZE + 7]), PCX_PALETTE_MARKER);
    EXPECT_EQ(pcx.size(), PCX_HEADER_SIZE + 7 + 769);
    // Header: manufacturer, version, encoding, bits, extent, resolution, planes, bytes per line.
    EXPECT_EQ(pcx.substr(0, 4), std::string("\x0A\x05\x01\x08", 4));
    // The extent is inclusive, so a width of 72 is stored as a last column of 71.
    EXPECT_EQ(readLittle16(reinterpret_cast<const uint8_t*>(pcx.data()) + 8), 71);
    EXPECT_EQ(readLittle16(reinterpret_cast<const uint8_t*>(pcx.data()) + 12), 96);
    EXPECT_EQ(pcx[65], 1);
    EXPECT_EQ(readLittle16(reinterpret_cast<const uint8_t*>(pcx.data()) + 66), 72);
    EXPECT_EQ(readLittle16(reinterpret_cast<const uint8_t*>(pcx.data()) + 68), 1);
}

TEST(pcxExport, oddWidthsArePaddedToAnEvenRow) {
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
    const std::string pcx = encodePcx(3, 2, pixels.data(), palette::grey());
    EXPECT_EQ(readLittle16(reinterpret_cast<const uint8_t*>(pcx.data()) + 66), 4);
    // The length is given explicitly because the padding zeros would otherwise end the literal
    // early.
    EXPECT_EQ(rowsOf(pcx), std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8));
    pcxImage back;
    std::string error;
    ASSERT_TRUE(decodePcx(pcx, back, error)) << error;
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.pixels, pixels);
}

TEST(pcxImport, honoursBytesPerLineRunsAcrossRowsAndStopsAtTheEnd) {
    const palette grey = palette::grey();
    // A 3 x 2 image stored with 6 bytes per line, one run covering the end of row 0 and the
    // start of row 1.
    std::string pcx = encodePcx(3, 2, std::vector<uint8_t>(6, 0).data(), grey);
    // Unpacked, row 0 is 1 2 3 9 9 9 and row 1 begins 9 9 4 5. The image is 3 wide, so only the
    // first three of each six are kept. A decoder that restarted at each row would lose the two
    // nines carried over into row 1.
    std::string rows = std::string("\x01\x02\x03", 3) + "\xC5\x09" + "\x04\x05\xC2\x00";
    std::string custom = pcx.substr(0, PCX_HEADER_SIZE) + rows + pcx.substr(pcx.size() - 769);
    // The low byte of the little-endian bytes per line; the high byte is already 0.
    custom[66] = 6;
    pcxImage image;
    std::string error;
    ASSERT_TRUE(decodePcx(custom, image, error)) << error;
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 2, 3, 9, 9, 4}));

    // Data that ends early leaves the rest 0.
    std::string cut = pcx.substr(0, PCX_HEADER_SIZE) + "\x07" + pcx.substr(pcx.size() - 769);
    ASSERT_TRUE(decodePcx(cut, image, error));
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{7, 0, 0, 0, 0, 0}));
}

TEST(pcxImport, refusesOtherLayouts) {
    const std::string good = encodePcx(4, 4, std::vector<uint8_t>(16, 3).data(), palette::grey());
    // Each case starts from a good file and spoils one property, so a refusal can't be due to
    // something else.
    auto with = [&](std::size_t at, char v) {
        std::string s = good;
        s[at] = v;
        return s;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"manufacturer", with(0, 11)},
        {"version", with(1, 3)},
        {"bits", with(3, 4)},
        {"planes", with(65, 3)},
        {"no palette marker", with(good.size() - 769, 0)},
        {"rows narrower than the image", with(66, 2)},
        {"xmax before xmin", with(4, 9)},
        {"too short", good.substr(0, 200)},
        {"huge",
         [&] {
             // Sets the high bytes of the last column, the last row and the bytes per line. The
             // header then claims 32516 x 32516 pixels with rows wide enough to match, so the
             // refusal has to come from the size and not from the check for narrow rows.
             std::string s = with(9, char(0x7f));
             s[11] = s[67] = char(0x7f);
             return s;
         }()},
    };
    for (const auto& c : cases) {
        pcxImage image;
        std::string error;
        EXPECT_FALSE(decodePcx(c.bytes, image, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(pcxImport, keepsIndicesWhoseColourIsTheirOwnAndMatchesTheRest) {
    palette p = palette::grey();
    // A search by colour alone would answer 10 for index 200, as the lowest match wins. The map
    // therefore has to try the image's own index first.
    p[200] = p[10]; // a colour present twice
    pcxImage image;
    image.colours = p.entries;
    // Differs from the palette's entry 3, so the index can't be kept and the nearest colour
    // decides.
    image.colours[3] = {0, 0, 250, 1};
    const auto map = pcxColourMap(image, p);
    EXPECT_EQ(map[200], 200) << "the image's own choice among equal colours";
    EXPECT_EQ(map[10], 10);
    EXPECT_EQ(map[3], p.nearestColour(0, 0, 250));
}

// Starts each test with a fresh archive of two textures: one whose size needs no stretching, and
// one of 48 x 24 that is shown larger than it is stored.
class pcxFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.file("t.wad");
        writeFile(path, wadBytes({miptex("square", 64, 64), miptex("odd", 48, 24)}));
        ASSERT_TRUE(archive.openArchive(path));
    }
    fakePrompts prompts;
    // With no colour present twice, each pixel has just one index it can come back as.
    scopedPalette colours{distinctPalette()};
    tempDir dir;
    std::string path;
    wadFile archive;
};

TEST_F(pcxFiles, exportThenImportGivesTheSamePixels) {
    std::string error;
    texture* odd = archive.findTexture("odd");
    odd->pixels(); // stretched to 64 x 32 in memory; the export takes the archive size
    ASSERT_TRUE(odd->exportPcx(dir.file("odd.pcx"), error)) << error;
    texture imported;
    // With false the texture takes its name and size from the file. The tests below pass true to
    // import into an existing archive texture, whose size must then match.
    ASSERT_TRUE(imported.importPcx(dir.file("odd.pcx"), false, error)) << error;
    EXPECT_EQ(imported.name, "odd");
    EXPECT_EQ(imported.width, 48);
    EXPECT_EQ(imported.height, 24);
    EXPECT_TRUE(imported.isFixed());
    // Unlike the archive's own "odd", the imported texture is not stretched: its pixels match a 48
    // x 24 ramp.
    EXPECT_EQ(*imported.pixels(), ramp(48, 24));
}

TEST_F(pcxFiles, importIntoATextureOfAnotherSizeFailsWithoutTouchingIt) {
    std::string error;
    const std::string before = readFile(path);
    texture* odd = archive.findTexture("odd");
    ASSERT_TRUE(odd->exportPcx(dir.file("odd.pcx"), error));
    texture* square = archive.findTexture("square");
    // Kept from before the import, to show that a refusal leaves the displayed pixels alone as
    // well as the file.
    const pixelBuffer shown = square->pixels();
    EXPECT_FALSE(square->importPcx(dir.file("odd.pcx"), true, error));
    EXPECT_EQ(error, "the image is 48x24, the texture 64x64");
    EXPECT_EQ(square->pixels(), shown);
    EXPECT_EQ(readFile(path), before);
}

TEST_F(pcxFiles, importIntoTheSameSizeRewritesTheArchive) {
    std::vector<uint8_t> fresh(64 * 64);
    // Each pixel holds its row number, 0 to 63.
    for (std::size_t i = 0; i < fresh.size(); ++i)
        fresh[i] = uint8_t(i / 64);
    writeFile(dir.file("new.pcx"), encodePcx(64, 64, fresh.data(), gamePalette()));
    std::string error;
    texture* square = archive.findTexture("square");
    // Loads the old pixels first, so the import has to replace a buffer already in memory and not
    // merely the lump on disk.
    square->pixels();
    ASSERT_TRUE(square->importPcx(dir.file("new.pcx"), true, error)) << error;
    EXPECT_EQ(*square->pixels(), fresh);
    wadFile reopened;
    ASSERT_TRUE(reopened.openArchive(path));
    EXPECT_EQ(*reopened.findTexture("square")->pixels(), fresh);
    // Rewriting one lump must leave its neighbour's pixels as they were.
    EXPECT_EQ(*reopened.findTexture("odd")->pixels(), *archive.findTexture("odd")->pixels());
}

TEST_F(pcxFiles, aNameLongerThanFifteenCharactersIsCut) {
    std::string error;
    ASSERT_TRUE(
        archive.findTexture("odd")->exportPcx(dir.file("a_very_long_texture_name.pcx"), error));
    texture imported;
    ASSERT_TRUE(imported.importPcx(dir.file("a_very_long_texture_name.pcx"), false, error));
    // The first 15 characters of the file name without its extension.
    EXPECT_EQ(imported.name, "a_very_long_tex");
    EXPECT_FALSE(imported.importPcx(dir.file("missing.pcx"), false, error));
}

} // namespace
