// The palette: the gamma curve, the three file layouts, the search, nearestColour and the colour
// tables the drawing code takes.

#include "textures/palette.h"
#include "support/fakePrompts.h"
#include "wadFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace fixtures;

namespace {

// Adds no separator after the header, so the header passed in must fill the 17 bytes the reader
// skips; a shorter one would cost the first values some characters.
std::string textPalette(const std::string& header, const std::vector<std::string>& values) {
    std::string out = header;
    for (const std::string& v : values)
        out += v + " ";
    return out;
}

TEST(gamma, keepsTheEndsAndBendsTheMiddle) {
    struct {
        float gamma;
        uint8_t in, out;
    } cases[] = {
        {2.0f, 128, 139}, {2.0f, 0, 0},   {2.0f, 255, 255}, {0.5f, 255, 255},
        {0.5f, 1, 0},     {1.0f, 77, 77}, {3.5f, 255, 255}, {0.5f, 128, 117},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gammaCurve(c.gamma, c.in), c.out) << c.gamma << " " << int(c.in);
    // A gamma of 1 must be an exact identity, without rounding drift, or palettes read with it
    // would not compare equal to their source.
    for (int v = 0; v < 256; ++v)
        ASSERT_EQ(gammaCurve(1.0f, uint8_t(v)), v);
    // Higher gammas brighten and the curve never falls.
    for (int v = 1; v < 256; ++v) {
        EXPECT_GE(gammaCurve(2.0f, uint8_t(v)), gammaCurve(2.0f, uint8_t(v - 1)));
        EXPECT_GE(gammaCurve(2.0f, uint8_t(v)), v);
    }
}

// NaN needs its own case because every ordered comparison with it is false: a check for values of
// zero or less would let it through, and infinity as well.
TEST(gamma, aValueThatIsNoPositiveNumberCountsAsOne) {
    for (float g : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()})
        for (int v : {1, 77, 128, 254})
            EXPECT_EQ(gammaCurve(g, uint8_t(v)), v) << g;
}

TEST(paletteReader, skipsSeventeenBytesAndReadsWordsAsTheTokenizerDoes) {
    // 256 colours of three values each.
    std::vector<std::string> values(768, "1");
    values[0] = "300"; // reduced to 8 bits: 44
    values[1] = "12abc";
    values[2] = "x";
    // Splits into "+", which reads as 0, and "7", so every later value moves on by one place.
    // Entry 1 becomes 0, 7, 1, and the last word of the file is left over.
    values[3] = "+7";
    const palette p = parsePalette(textPalette("JUNK,JUNK;JUNK:77", values), {});
    EXPECT_EQ(p[0], (paletteEntry{44, 12, 0, 1}));
    EXPECT_EQ(p[1].red, 0) << "\"+\" is a token of its own";
    EXPECT_EQ(p[255], (paletteEntry{1, 1, 1, 1}));

    // Whatever the first 17 bytes hold, the colours are the same.
    EXPECT_EQ(parsePalette(textPalette("; Cindral palette", values), {}),
              parsePalette(textPalette("12345678901234567", values), {}));
}

TEST(paletteReader, aShortFileLeavesTheMissingValuesZero) {
    const palette p = parsePalette("; Cindral palette\n10 20 30\n40 50", {});
    EXPECT_EQ(p[0], (paletteEntry{10, 20, 30, 1}));
    EXPECT_EQ(p[1], (paletteEntry{40, 50, 0, 1}));
    EXPECT_EQ(p[2], (paletteEntry{0, 0, 0, 1}));
}

TEST(paletteReader, readsJascAndBinaryPalettesWithTheGamma) {
    std::string jasc = "JASC-PAL\r\n0100\r\n256\r\n";
    std::string binary;
    // Builds one set of colours in two layouts: red rises, green falls and blue is constant, so
    // swapped channels would show.
    for (int i = 0; i < 256; ++i) {
        jasc += std::to_string(i) + " " + std::to_string(255 - i) + " 128\r\n";
        binary += char(i);
        binary += char(255 - i);
        binary += char(128);
    }
    const palette fromJasc = parsePalette(jasc, {2.0f, 1.0f, 1.0f});
    EXPECT_EQ(fromJasc, parsePalette(binary, {2.0f, 1.0f, 1.0f}));
    // The stored colour is 128, 127, 128 and only red has a gamma of 2, which lifts 128 to 139.
    // Blue holds the same 128 and stays, so each channel uses its own gamma.
    EXPECT_EQ(fromJasc[128], (paletteEntry{139, 127, 128, 1}));
    EXPECT_EQ(fromJasc[0], (paletteEntry{0, 255, 128, 1}));
}

TEST(paletteReader, ourTextLayoutReadsBackExactly) {
    const palette p = distinctPalette();
    EXPECT_EQ(parsePalette(paletteText(p), {}), p);
}

TEST(paletteReader, theGamesPaletteLumpReads) {
    const std::string file = std::string(CINDRAL_CORPUS_DIR) + "/pal/palette.lmp";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus palette not present: " << file;
    const palette p = parsePalette(readFile(file), {});
    EXPECT_EQ(p[0], (paletteEntry{0, 0, 0, 1}));
    EXPECT_EQ(p[1], (paletteEntry{15, 15, 15, 1}));
    EXPECT_EQ(p[2], (paletteEntry{31, 31, 31, 1}));
    // Black occurs twice (0 and 48): the first one is the nearest.
    EXPECT_EQ(p.nearestColour(0, 0, 0), 0);
    EXPECT_EQ(p[48], p[0]);
}

TEST(nearestColour, exactMatchesAndTiesGoToTheLowestIndex) {
    palette p = palette::grey();
    // The higher index is set first, so the result of 100 below can't come from the order of
    // assignment.
    p[200] = {10, 20, 30, 1};
    p[100] = {10, 20, 30, 1};
    EXPECT_EQ(p.nearestColour(10, 20, 30), 100);
    EXPECT_EQ(p.nearestColour(64, 64, 64), 64);
    // Entry 64 is off by 1 in green, entry 65 by 1 in both red and blue, so 64 is nearer.
    EXPECT_EQ(p.nearestColour(64, 65, 64), 64);
    // (11, 21, 31) is 3 from the pair and (21, 21, 21) is 10+0+100 away.
    EXPECT_EQ(p.nearestColour(11, 21, 31), 100);
    // Values above 255 are compared as they are. Cut to 8 bits, 300 would become 44 and find entry
    // 44.
    EXPECT_EQ(p.nearestColour(300, 300, 300), 255);
}

TEST(reloadPalette, takesTheFirstPrefixThatHoldsTheFile) {
    fakePrompts prompts;
    tempDir a, b;
    std::filesystem::create_directory(a.file("sub"));
    palette first = distinctPalette();
    writeFile(a.file("sub/quake.pal"), paletteText(first));
    writeFile(b.file("quake.pal"), paletteText(palette::grey()));
    // The game palette is shared by the whole program, so it is saved here and put back at the end
    // for the tests that follow.
    const palette before = gamePalette();
    // The first prefix doesn't exist and is passed over, the second has the file, and the third
    // has a grey one that must not win. The file name is appended directly, which is why each
    // prefix ends in a slash.
    EXPECT_TRUE(
        reloadPalette({b.path + "/nothing/", a.path + "/sub/", b.path + "/"}, {1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(gamePalette(), first);
    EXPECT_TRUE(prompts.messages.empty());

    EXPECT_TRUE(reloadPalette({a.path + "/sub/"}, {1.0f, 1.0f, 2.0f}));
    EXPECT_EQ(gamePalette()[128].blue, gammaCurve(2.0f, first[128].blue));
    setGamePalette(before);
}

TEST(reloadPalette, withoutTheFileTheUserIsToldAndColoursTurnGrey) {
    fakePrompts prompts;
    tempDir empty;
    const palette before = gamePalette();
    // Starts from a palette that isn't grey, so the grey found afterwards must come from
    // reloadPalette().
    setGamePalette(distinctPalette());
    EXPECT_FALSE(reloadPalette({empty.path + "/"}, {2.0f, 2.0f, 2.0f}));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Error!");
    EXPECT_EQ(prompts.messages[0].text, "Palette file quake.pal not found! Setting palette to "
                                        "grayscale. You must reinstall Cindral.");
    EXPECT_EQ(prompts.messages[0].icon, promptIcon::stop);
    EXPECT_EQ(gamePalette(), palette::grey()) << "the gamma is not applied to the grey palette";
    setGamePalette(before);
}

TEST(paletteTables, everyTableCarriesTheColoursInItsOwnLayout) {
    palette p = palette::grey();
    p[5] = {10, 20, 30, 1};
    const auto qt = p.rgbTable();
    // Alpha, red, green, blue from the highest byte down: ff, 0a = 10, 14 = 20, 1e = 30.
    EXPECT_EQ(qt[5], 0xff0a141eu);
    EXPECT_EQ(qt[255], 0xffffffffu);
    const auto bitmap = p.bitmapColourTable();
    // Four bytes per colour, so entry 5 starts at 5 * 4 = 20, in the order blue, green, red and a
    // zero.
    EXPECT_EQ(bitmap[20], 30);
    EXPECT_EQ(bitmap[21], 20);
    EXPECT_EQ(bitmap[22], 10);
    EXPECT_EQ(bitmap[23], 0);
    const glIndexMaps maps = p.indexMaps();
    // Here each channel is a table of its own, scaled from 0..255 to 0..1.
    EXPECT_FLOAT_EQ(maps.green[5], 20 / 255.0f);
    EXPECT_FLOAT_EQ(maps.red[255], 1.0f);
    EXPECT_EQ(greyPalette()[77], (paletteEntry{77, 77, 77, 1}));
}

} // namespace
