// The cache of decoded pixels: reading and stretching, first-in first-out eviction, capacity
// changes, the size limit, flat colours, pinning, and the archive state kept by wadFile.

#include "support/fakePrompts.h"
#include "textures/wadFile.h"
#include "wadFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Names the textures a, b, c and so on, in directory order, so n may be at most 26 before the
// names leave the alphabet.
std::vector<lump> squares(int n, uint32_t size = 16) {
    std::vector<lump> out;
    for (int i = 0; i < n; ++i)
        out.push_back(miptex(std::string(1, char('a' + i)), size, size));
    return out;
}

TEST(readPixels, stretchesToTheRenderSizeByNearestSampling) {
    textureCache archive(10);
    ASSERT_TRUE(archive.openSource(
        memorySource(wadBytes({miptex("odd", 48, 96), miptex("tiny", 2, 2)})), "t.wad"));
    const std::vector<uint8_t> source = ramp(48, 96);
    const pixelBuffer p = archive.findTexture("odd")->pixels();
    // 48 x 96 is stretched to 64 x 128.
    ASSERT_EQ(p->size(), 64u * 128u);
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            // Each target row steps 0.75 of a source row and the fraction is cut: row 5 reads
            // 3.75, so source row 3. The last row, 127, gives 95.25 and stays inside the 96 source
            // rows.
            const uint32_t sy = uint32_t(96.0f / 128.0f * float(y));
            const uint32_t sx = uint32_t(48.0f / 64.0f * float(x));
            ASSERT_EQ((*p)[y * 64 + x], source[sy * 48 + sx]) << x << "," << y;
        }
    const pixelBuffer tiny = archive.findTexture("tiny")->pixels();
    // 2 x 2 becomes 4 x 4, each source pixel filling a block of 2 x 2.
    EXPECT_EQ(*tiny, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 1, 1, 3, 3, 4, 4, 3, 3, 4, 4}));
    // The archive-size pixels are read again from the file.
    std::vector<uint8_t> original;
    ASSERT_TRUE(archive.findTexture("odd")->archivePixels(original));
    EXPECT_EQ(original, source);
}

TEST(textureCache, evictsInTheOrderOfLoadingNotOfUse) {
    textureCache archive(3);
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(squares(4))), "t.wad"));
    texture *a = archive.findTexture("a"), *b = archive.findTexture("b"),
            *c = archive.findTexture("c"), *d = archive.findTexture("d");
    a->pixels();
    b->pixels();
    c->pixels();
    a->pixels(); // drawn again: changes nothing
    d->pixels();
    // The second call on a did not move it to the back of the queue, so loading d into a full
    // cache drops a. An order by last use would have dropped b.
    EXPECT_FALSE(a->hasPixels());
    EXPECT_TRUE(b->hasPixels());
    EXPECT_TRUE(d->hasPixels());
    ASSERT_EQ(archive.cachedCount(), 3);
    EXPECT_EQ(archive.cachedAt(0), b);
    EXPECT_EQ(archive.cachedAt(2), d);
}

TEST(textureCache, pixelsHandedOutOutliveTheirEviction) {
    textureCache archive(1);
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(squares(2))), "t.wad"));
    // The buffer is shared with whoever holds it. Eviction only lets go of the cache's share, so
    // code that is still drawing keeps valid pixels.
    const pixelBuffer held = archive.findTexture("a")->pixels();
    archive.findTexture("b")->pixels();
    EXPECT_FALSE(archive.findTexture("a")->hasPixels());
    EXPECT_EQ(*held, ramp(16, 16));
}

TEST(textureCache, shrinkingKeepsTheOldestAndFreesTheRest) {
    textureCache archive(10);
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(squares(6))), "t.wad"));
    for (texture* t : archive.textures())
        t->pixels();
    // Shrinking cuts from the newest end, the opposite of loading into a full cache, which drops
    // the oldest entry.
    archive.setCapacity(2);
    EXPECT_EQ(archive.cachedCount(), 2);
    EXPECT_EQ(archive.capacity(), 2);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(archive.textures()[i]->hasPixels(), i < 2) << i;
    archive.setCapacity(0);
    EXPECT_EQ(archive.capacity(), 1) << "a cache never holds nothing";
}

TEST(textureCache, pinnedAndFixedTexturesKeepTheirPixelsWhenEvicted) {
    textureCache archive(1);
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(squares(3))), "t.wad"));
    texture* a = archive.findTexture("a");
    a->pixels();
    a->setPinned(true);
    archive.findTexture("b")->pixels();
    // Being cached and having pixels are separate states: loading b pushed a out of the only slot,
    // but the pin kept its pixels.
    EXPECT_FALSE(archive.isCached(a));
    EXPECT_TRUE(a->hasPixels());
    archive.freeIfUncached(a);
    EXPECT_TRUE(a->hasPixels()) << "still pinned";
    a->setPinned(false);
    // freeIfUncached frees pixels only when the texture is neither cached nor pinned, so the same
    // call that did nothing above now takes effect.
    archive.freeIfUncached(a);
    EXPECT_FALSE(a->hasPixels());

    archive.clearCache();
    EXPECT_EQ(archive.cachedCount(), 0);
    // The placeholder has fixed pixels and takes no cache slot, so it can still be drawn after a
    // clear.
    EXPECT_TRUE(archive.badTexture()->hasPixels());
}

TEST(textureCache, evictingWhatIsNotCachedIsAnAssertion) {
    fakePrompts prompts;
    textureCache archive(2);
    // Nothing is cached, so index 0 is already out of range. The failure arrives as a recorded
    // prompt and the call returns, which lets the test go on.
    archive.evictCached(0);
    ASSERT_EQ(prompts.countCaption("ASSERTION FAILURE"), 1u);
    EXPECT_NE(prompts.messages[0].text.find("n<numCached"), std::string::npos);
}

TEST(wadFile, aTextureAboveTheSizeLimitShowsThePatternForGood) {
    textureSettings settings;
    // The limit counts pixels and is inclusive: 256 x 256 is exactly 65536 and loads, while 512 x
    // 512 is 262144 and does not.
    settings.maxTextureSize = 65536;
    wadFile archive(settings);
    ASSERT_TRUE(archive.openSource(
        memorySource(wadBytes({miptex("big", 512, 512), miptex("ok", 256, 256)})), "t.wad"));
    texture* big = archive.findTexture("big");
    EXPECT_EQ(big->pixels(), unloadablePattern());
    EXPECT_TRUE(big->isFixed());
    // The render size changes to that of the pattern, because code that draws the texture must use
    // dimensions that match its buffer.
    EXPECT_EQ(big->renderWidth, 64);
    EXPECT_EQ(big->renderHeight, 64);
    EXPECT_EQ(big->width, 512) << "the archive size stays";
    EXPECT_EQ(archive.findTexture("ok")->pixels()->size(), 65536u);

    // This is 1048576, enough for the 262144 pixels of "big", but a fixed texture is not loaded
    // again.
    settings.maxTextureSize = 1 << 20;
    archive.applySettings(settings);
    EXPECT_EQ(big->pixels(), unloadablePattern()) << "raising the limit does not reload it";
}

TEST(wadFile, flatColourByMeanOrByTheFirstMostFrequentIndex) {
    scopedPalette colours(distinctPalette());
    // Half of the pixels are 9, half 5, and 9 comes first.
    std::vector<uint8_t> halves(16 * 16);
    // Both indices occur 128 times. The tie goes to 9 because it is met first, not to 5 for being
    // the lower number.
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = (i % 2 == 0) ? 9 : 5;
    const std::string bytes = wadBytes({miptex("halves", 16, 16, halves)});

    textureSettings mode;
    mode.mipType = 0;
    wadFile byMode(mode);
    ASSERT_TRUE(byMode.openSource(memorySource(bytes), "t.wad"));
    texture* t = byMode.findTexture("halves");
    // Loading the pixels is what sets the flat colour, so this call has to come before the check.
    t->pixels();
    const paletteEntry nine = gamePalette()[9];
    EXPECT_EQ(t->flatColour, (rgbTriple{nine.red, nine.green, nine.blue}));

    mode.mipType = 1;
    // New settings recompute the flat colour of a loaded texture at once, without another call to
    // pixels().
    byMode.applySettings(mode);
    const paletteEntry five = gamePalette()[5];
    EXPECT_EQ(t->flatColour,
              (rgbTriple{uint8_t((nine.red + five.red) / 2), uint8_t((nine.green + five.green) / 2),
                         uint8_t((nine.blue + five.blue) / 2)}));
}

TEST(wadFile, observersHearOfLoadsAndSettings) {
    wadFile archive;
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(squares(2))), "t.wad"));
    int calls = 0;
    const int id = archive.addObserver([&] { ++calls; });
    archive.findTexture("a")->pixels();
    archive.findTexture("a")->pixels();
    // Only the first call loads anything. The second finds the pixels in the cache and tells
    // nobody, so drawing does not set off refreshes.
    EXPECT_EQ(calls, 1);
    archive.clearWithRefresh();
    EXPECT_EQ(calls, 2);
    archive.removeObserver(id);
    // The cache was cleared, so this is a real load that would have raised the count if the
    // observer were still registered.
    archive.findTexture("b")->pixels();
    EXPECT_EQ(calls, 2);
}

TEST(wadFile, recentTexturesNewestFirstAtMostTwenty) {
    std::vector<lump> lumps;
    for (int i = 0; i < 25; ++i)
        lumps.push_back(miptex("t" + std::to_string(i), 16, 16));
    wadFile archive;
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(lumps)), "t.wad"));
    const auto& all = archive.textures();
    for (int i = 0; i < 10; ++i)
        archive.addRecent(all[i]);
    // The newest is at position 0, so after t0 to t9 texture t4 stands at 9 - 4 = 5.
    EXPECT_EQ(archive.recent()[5], all[4]);
    archive.addRecent(all[4]); // at position 5: to the front, count kept
    EXPECT_EQ(archive.recent().size(), 10u);
    EXPECT_EQ(archive.recent()[0], all[4]);
    EXPECT_EQ(archive.recent()[1], all[9]);
    // Moving t4 to the front shifts the five entries before it back by one, so t5 takes its old
    // position while t3 stays at 6.
    EXPECT_EQ(archive.recent()[5], all[5]);
    EXPECT_EQ(archive.recent()[6], all[3]);
    for (int i = 10; i < 25; ++i)
        archive.addRecent(all[i]);
    // Ten entries and fifteen new ones make 25, and the five oldest drop off the end.
    EXPECT_EQ(archive.recent().size(), 20u);
    EXPECT_EQ(archive.recent()[0], all[24]);
    archive.clearRecent();
    EXPECT_TRUE(archive.recent().empty());
}

TEST(wadFile, currentTextureAndFavourites) {
    wadFile archive;
    ASSERT_TRUE(archive.openSource(memorySource(wadBytes(squares(3))), "t.wad"));
    texture* c = archive.findTexture("c");
    EXPECT_EQ(archive.current(), 0);
    archive.setCurrentTexture(c);
    EXPECT_EQ(archive.current(), 2);
    EXPECT_EQ(archive.currentTexture(), c);
    // The placeholder is not one of the archive's textures, so the choice falls back to index 0.
    archive.setCurrentTexture(archive.badTexture());
    EXPECT_EQ(archive.current(), 0);

    archive.addFavourite(c);
    archive.addFavourite(archive.findTexture("a"));
    // Adding a favourite twice changes nothing, and it keeps its first position.
    archive.addFavourite(c);
    ASSERT_EQ(archive.favourites().size(), 2u);
    EXPECT_EQ(archive.favourites()[0], c);
    archive.removeFavourite(c);
    // Removing a texture that is not a favourite does nothing.
    archive.removeFavourite(c);
    ASSERT_EQ(archive.favourites().size(), 1u);
    archive.removeFavourite(archive.findTexture("a"));
    EXPECT_TRUE(archive.favourites().empty());
}

TEST(makeMip, averagesBlocksAndTakesTheNearestColour) {
    const palette grey = palette::grey();
    // 4 x 2: blocks (0,10,20,30) and (100,100,100,104).
    const std::vector<uint8_t> pixels = {0, 10, 100, 100, 20, 30, 100, 104};
    // The means are 60 / 4 = 15 and 404 / 4 = 101. In the grey palette the nearest colour to a
    // grey level is the index of the same value.
    EXPECT_EQ(makeMip(pixels.data(), 4, 2, 1, grey), (std::vector<uint8_t>{15, 101}));
    // Blocks that do not fit are left out: a 6 x 5 texture has 3 x 2 blocks at level 1.
    const std::vector<uint8_t> odd(30, 50);
    EXPECT_EQ(makeMip(odd.data(), 6, 5, 1, grey).size(), 6u);
    EXPECT_EQ(makeMip(odd.data(), 6, 5, 2, grey).size(), 1u);
    // Blocks at level 3 are 8 x 8 and none fits into 6 x 5, so the result is empty and not an
    // error.
    EXPECT_EQ(makeMip(odd.data(), 6, 5, 3, grey).size(), 0u);
}

TEST(buildMiptexLump, laysOutTheHeaderAndTheFourLevels) {
    const std::vector<uint8_t> pixels = ramp(24, 16);
    const std::string lump = buildMiptexLump("name", 24, 16, pixels.data(), palette::grey());
    ASSERT_EQ(lump.size(), miptexLumpSize(24, 16));
    // The header is 16 bytes of name and six 32-bit numbers: width, height and four offsets. The
    // levels follow at 24 x 16, 12 x 8, 6 x 4 and 3 x 2 bytes.
    EXPECT_EQ(lump.size(), 40u + 384 + 96 + 24 + 6);
    EXPECT_EQ(std::string(lump.c_str()), "name");
    EXPECT_EQ(get32(lump, 16), 24u);
    EXPECT_EQ(get32(lump, 20), 16u);
    // Offsets count from the start of the lump, so the first level begins right after the 40-byte
    // header and each later one where the level before it ends.
    EXPECT_EQ(get32(lump, 24), 40u);
    EXPECT_EQ(get32(lump, 28), 40u + 384);
    EXPECT_EQ(get32(lump, 32), 40u + 384 + 96);
    EXPECT_EQ(get32(lump, 36), 40u + 384 + 96 + 24);
    // The full-size level is stored unchanged; only the smaller levels are averaged through the
    // palette.
    EXPECT_EQ(lump.substr(40, 384), std::string(pixels.begin(), pixels.end()));
}

} // namespace
