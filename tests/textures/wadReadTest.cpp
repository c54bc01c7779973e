// Opening an archive: what is listed, what is refused, what becomes unloadable, how names are
// found, and that no pixel is read at open time.

#include "support/fakePrompts.h"
#include "textures/textureCache.h"
#include "wadFixtures.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Feeds hand-built archive bytes to a textureCache through a memory source and compares what it
// lists, reads and refuses with values worked out from the fixtures. Tests that need a plain
// opened archive come through this helper, while those that watch the source or expect an error
// call openSource themselves. Textures point back to their archive through owner, so the returned
// pointer has to be kept while they are in use. Lookups that fail return a placeholder texture,
// not null, and for this reason tests compare names or pointers to tell a hit from a miss.
std::unique_ptr<textureCache> openBytes(const std::string& bytes, bool expectOpen = true) {
    auto archive = std::make_unique<textureCache>(10);
    // EXPECT lets the function go on to return the archive even when opening went wrong, and the
    // error text then appears in the test's output.
    EXPECT_EQ(archive->openSource(memorySource(bytes), "test.wad"), expectOpen)
        << archive->openError();
    return archive;
}

TEST(wadOpen, listsTheTexturesInDirectoryOrderAndSkipsOtherLumps) {
    const std::string bytes = wadBytes({miptex("BRICK", 64, 64),
                                        {"palette", '@', std::string(768, 'p')},
                                        miptex("odd", 48, 96),
                                        miptex("tiny", 2, 2)});
    const auto archive = openBytes(bytes);
    ASSERT_EQ(archive->textureCount(), 3u);
    ASSERT_EQ(archive->directory().size(), 4u);
    // The index here counts directory entries, not textures. Entry 1 is the palette lump, so "odd"
    // is entry 2 but texture 1.
    EXPECT_EQ(archive->textureOfEntry(1), nullptr);
    // The render size is the next power of two for each side, with 4 as the smallest seen here: 48
    // x 96 becomes 64 x 128, and 2 x 2 becomes 4 x 4 although 2 is a power of two itself.
    struct {
        const char* name;
        uint16_t w, h, rw, rh;
    } expected[] = {{"BRICK", 64, 64, 64, 64}, {"odd", 48, 96, 64, 128}, {"tiny", 2, 2, 4, 4}};
    for (std::size_t i = 0; i < 3; ++i) {
        const texture* t = archive->textures()[i];
        EXPECT_EQ(t->name, expected[i].name);
        EXPECT_EQ(t->width, expected[i].w);
        EXPECT_EQ(t->height, expected[i].h);
        EXPECT_EQ(t->renderWidth, expected[i].rw);
        EXPECT_EQ(t->renderHeight, expected[i].rh);
        EXPECT_FALSE(t->hasPixels());
        EXPECT_TRUE(t->lumpReadable);
        EXPECT_EQ(t->owner, archive.get());
    }
    // Four levels add up to 1 + 1/4 + 1/16 + 1/64 = 85/64 of level 0. BRICK therefore has 5440
    // pixels after its 40-byte header, and "odd" starts at 12 + 5440 + 40 + 768 = 6260.
    EXPECT_EQ(archive->textures()[1]->entry.offset, 12u + 64 * 64 * 85 / 64 + 40 + 768);
}

TEST(wadOpen, readsTheDirectoryAndLumpHeadersButNoPixel) {
    std::vector<lump> lumps;
    for (int i = 0; i < 50; ++i)
        lumps.push_back(miptex("t" + std::to_string(i), 64, 64));
    lumps.push_back({"other", 'B', std::string(4000, 'x')});
    auto source = memorySource(wadBytes(lumps));
    // Ownership of the source moves into the archive below. This plain pointer is kept to read the
    // byte counter afterwards, and is usable only while the archive holds the source.
    const archiveSource* counted = source.get();
    textureCache archive(10);
    ASSERT_TRUE(archive.openSource(std::move(source), "big.wad"));
    // The header, 51 directory entries and a 40-byte header for each of the 50 textures make 12 +
    // 1632 + 2000 = 3644 bytes. The 'B' lump costs its directory entry and nothing more.
    EXPECT_EQ(counted->bytesRead(), 12u + 51 * 32 + 50 * 40);
}

TEST(wadOpen, refusesWhatIsNoWad2Archive) {
    const std::string good = wadBytes({miptex("a", 16, 16)});
    // Each broken variant changes a few bytes of one good archive, so a refusal can be put down to
    // that change. The good file has its directory at 392 and is 424 bytes long.
    std::string unterminated = good;
    const uint32_t dir = get32(good, 8);
    for (std::size_t i = 0; i < 16; ++i)
        unterminated[dir + 16 + i] = 'n';
    std::string outside = good;
    // Changes the low byte of the directory offset, turning 392 (0x188) into 496 (0x1F0), which is
    // past the end at 424.
    outside[8] = char(0xF0);
    std::string overHeader = good;
    // A directory at offset 4 would overlap the 12-byte header.
    overHeader[8] = 4;
    overHeader[9] = overHeader[10] = overHeader[11] = 0;
    std::string tooMany = good;
    // The count becomes 0x00FFFFFF, or 16777215 entries, in a file with room for one.
    tooMany[4] = tooMany[5] = tooMany[6] = char(0xff);
    tooMany[7] = 0;

    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"WAD3", wadBytes({miptex("a", 16, 16)}, "WAD3"),
         "not a WAD2 archive (identification \"WAD3\")"},
        {"WAX2", wadBytes({miptex("a", 16, 16)}, "WAX2"), "not a WAD2 archive"},
        {"short", "WAD2\1\0", "too short"},
        {"empty", "", "too short"},
        {"unterminated name", unterminated, "name without terminator"},
        {"directory beyond the end", outside, "directory lies outside"},
        {"directory over the header", overHeader, "directory lies outside"},
        {"count", tooMany, "too many directory entries"},
    };
    // The reason is searched for as a part of the message, so wording around it may change. A
    // refused archive must still answer lookups with its bad texture.
    for (const auto& c : cases) {
        textureCache archive(10);
        EXPECT_FALSE(archive.openSource(memorySource(c.bytes), "x.wad")) << c.what;
        EXPECT_NE(archive.openError().find(c.reason), std::string::npos)
            << c.what << ": " << archive.openError();
        EXPECT_EQ(archive.textureCount(), 0u);
        EXPECT_EQ(archive.findTexture("a"), archive.badTexture());
    }
    textureCache missing(10);
    EXPECT_FALSE(missing.openArchive("/nonexistent/cindral.wad"));
    EXPECT_FALSE(missing.openError().empty());
}

TEST(wadOpen, aBadTextureInAGoodArchiveShowsThePattern) {
    lump zero = miptex("zero", 16, 16);
    zero.bytes[16] = 0; // width 0
    lump huge = miptex("huge", 16, 16);
    // This is the top byte of the little-endian width, which becomes 0x10000010, or 268435472.
    huge.bytes[19] = 0x10; // width beyond the file
    lump cut = miptex("cut", 64, 64);
    // Level 0 needs 64 x 64 = 4096 bytes where 100 are left. In the second archive the whole file
    // is 596 bytes long, so those pixels would end far outside it.
    cut.bytes.resize(40 + 100); // level 0 runs past the end of the file
    std::string bytes = wadBytes({miptex("fine", 16, 16), zero, huge});
    const auto archive = openBytes(bytes);
    // "cut" as the last lump of a file that ends early.
    std::string truncated = wadBytes({miptex("fine", 16, 16), cut});
    const auto second = openBytes(truncated);

    for (texture* t :
         {archive->findTexture("zero"), archive->findTexture("huge"), second->findTexture("cut")}) {
        EXPECT_FALSE(t->lumpReadable) << t->name;
        EXPECT_TRUE(t->isFixed()) << t->name;
        EXPECT_EQ(t->renderWidth, 64);
        const pixelBuffer p = t->pixels();
        // Pointers are compared here, not contents: the unloadable textures share one pattern
        // buffer.
        EXPECT_EQ(p, unloadablePattern()) << t->name;
    }
    // The pattern is 64 wide, so index 64 is the first pixel of the second row. The four values
    // show a checkerboard with squares of one pixel.
    EXPECT_EQ((*unloadablePattern())[0], 208);
    EXPECT_EQ((*unloadablePattern())[1], 0);
    EXPECT_EQ((*unloadablePattern())[64], 0);
    EXPECT_EQ((*unloadablePattern())[65], 208);
    EXPECT_EQ(*archive->findTexture("fine")->pixels(), ramp(16, 16));
}

TEST(wadOpen, findTextureIgnoresCaseAndFallsBackToBadtext) {
    const auto archive = openBytes(wadBytes({miptex("BRICK", 16, 16), miptex("brick", 32, 32)}));
    texture* first = archive->textures()[0];
    // Both names are equal when case is ignored, and the earlier directory entry wins. The second
    // texture can still be reached through its index.
    EXPECT_EQ(archive->findTexture("brick"), first);
    EXPECT_EQ(archive->findTexture("Brick"), first);
    EXPECT_TRUE(archive->hasTexture("bRiCk"));
    texture* missing = archive->findTexture("stone");
    EXPECT_EQ(missing, archive->badTexture());
    EXPECT_TRUE(archive->isPlaceholder(missing));
    EXPECT_FALSE(archive->hasTexture("stone"));
    EXPECT_EQ(missing->name, "BADTEXT");
    EXPECT_EQ(missing->width, 64);
    const pixelBuffer bad = missing->pixels();
    EXPECT_EQ((*bad)[0], 255);
    EXPECT_EQ((*bad)[1], 0);
    EXPECT_EQ((*bad)[64], 0);
    EXPECT_EQ((*bad)[65], 255);
    EXPECT_EQ(archive->indexOf(missing), NO_TEXTURE_INDEX);
    EXPECT_EQ(archive->indexOf(archive->textures()[1]), 1);
}

TEST(wadOpen, thePlaceholderArchiveHoldsOnlyBadtext) {
    auto archive = openBytes(wadBytes({miptex("a", 16, 16)}));
    texture* a = archive->findTexture("a");
    archive->resetToPlaceholder();
    EXPECT_EQ(archive->fileName(), "badwad");
    ASSERT_EQ(archive->textureCount(), 1u);
    EXPECT_EQ(archive->textures()[0], archive->badTexture());
    EXPECT_EQ(archive->findTexture("a"), archive->badTexture());
    // A texture handed out before stays a valid object.
    EXPECT_EQ(a->name, "a");
    EXPECT_NE(a->pixels(), nullptr);
}

TEST(animFrame, stepsThroughTheFramesThatExist) {
    const auto archive = openBytes(
        wadBytes({miptex("+0lava", 16, 16), miptex("+1lava", 16, 16), miptex("+2lava", 16, 16),
                  miptex("+3lava", 16, 16), miptex("+2x", 16, 16), miptex("+0gap", 16, 16),
                  miptex("+2gap", 16, 16), miptex("plain", 16, 16)}));
    auto frame = [&](const char* name, int counter) {
        return archive->animFrame(archive->findTexture(name), counter)->name;
    };
    // Four lava frames exist, so the result wraps at 4. It depends on the texture's own digit as
    // well as the counter, but is not their sum: frame 1 with counter 1 stays at 1. The four lava
    // results agree with a bitwise OR taken modulo 4, as in 0|5 = 5, giving 1, and 1|2 = 3.
    EXPECT_EQ(frame("+0lava", 5), "+1lava");
    EXPECT_EQ(frame("+1lava", 1), "+1lava");
    EXPECT_EQ(frame("+1lava", 2), "+3lava");
    EXPECT_EQ(frame("+3lava", 0), "+3lava");
    EXPECT_EQ(frame("+2x", 7), "+2x") << "no frame 0";
    // "+1gap" is missing, so frame 0 is the whole sequence and even "+2gap" leads to it.
    EXPECT_EQ(frame("+2gap", 1), "+0gap") << "frames stop at the first missing digit";
    EXPECT_EQ(frame("plain", 3), "plain");
}

} // namespace
