// The real archives of the shared corpus: listed as an independent reader lists them, decoded,
// carried through PCX and back, and edited on a copy without harm to their other lumps.

#include "platform/atomicFile.h"
#include "support/fakePrompts.h"
#include "textures/pcx.h"
#include "textures/wadFile.h"
#include "tool/commands.h"
#include "wadFixtures.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <map>

using namespace fixtures;
namespace fs = std::filesystem;

namespace {

// Root of the corpus, fixed at build time. The tests look for the readable archives in wad/, the
// refused ones in wad/not-wad2/ and the game's palette in pal/palette.lmp.
const fs::path corpus = fs::path(CINDRAL_CORPUS_DIR);

// Takes only the regular .wad files directly inside wad/, so the subdirectory not-wad2 is not
// entered. A missing directory gives an empty list, which NEED_CORPUS turns into a skipped test.
std::vector<fs::path> corpusWads() {
    std::vector<fs::path> out;
    if (fs::is_directory(corpus / "wad"))
        for (const auto& e : fs::directory_iterator(corpus / "wad"))
            if (e.is_regular_file() && e.path().extension() == ".wad")
                out.push_back(e.path());
    // Directory iteration has no defined order; sorting makes each run visit the archives in the
    // same one.
    std::sort(out.begin(), out.end());
    return out;
}

// GTEST_SKIP returns from the function it is expanded in, so this has to stand in the test body
// itself: inside a helper it would leave only the helper and the test would go on.
#define NEED_CORPUS()                                                                              \
    if (corpusWads().empty() || !fs::exists(corpus / "pal/palette.lmp"))                           \
    GTEST_SKIP() << "corpus archives not present in " << corpus

palette gamePaletteFromCorpus() {
    return parsePalette(readFile(corpus / "pal/palette.lmp"), {});
}

// Lumps that are not textures, by name, with their bytes.
std::map<std::string, std::string> otherLumps(const std::string& file) {
    // Keyed by name, so of two lumps with one name only the later would be kept. The stored bytes
    // are compared and not the offsets, since an edit may move a lump as long as its content
    // stays.
    std::map<std::string, std::string> out;
    for (const entryView& e : readDirectory(file))
        if (e.type != 'D')
            out[e.name] = file.substr(e.offset, e.diskSize);
    return out;
}

TEST(corpusWads, everyArchiveListsWhatAnIndependentReaderSeesAndDecodes) {
    NEED_CORPUS();
    for (const fs::path& path : corpusWads()) {
        SCOPED_TRACE(path.filename().string());
        const std::string file = readFile(path);
        const auto expected = readDirectory(file);
        wadFile archive;
        ASSERT_TRUE(archive.openArchive(path)) << archive.openError();
        // An ASSERT, because the loop below indexes both directories with the same i.
        ASSERT_EQ(archive.directory().size(), expected.size());
        std::size_t textures = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const wadEntry& e = archive.directory()[i];
            EXPECT_EQ(e.nameText(), expected[i].name);
            EXPECT_EQ(char(e.type), expected[i].type);
            EXPECT_EQ(e.offset, expected[i].offset);
            EXPECT_EQ(e.diskSize, expected[i].diskSize);
            // The texture list is sparse against the directory: an entry of another type gives
            // null here, and the rest of the loop body is skipped for it.
            texture* t = archive.textureOfEntry(i);
            EXPECT_EQ(t != nullptr, expected[i].type == 'D');
            if (!t)
                continue;
            // Counted before the readability check below, so an entry typed as a texture whose
            // lump can't be decoded still counts towards textureCount().
            ++textures;
            EXPECT_EQ(t->name, expected[i].name);
            EXPECT_EQ(t->width, expected[i].width);
            EXPECT_EQ(t->height, expected[i].height);
            // These pixels have the render size, which can differ from the size in the archive;
            // the raw data is fetched separately through archivePixels() further down.
            const pixelBuffer p = t->pixels();
            ASSERT_EQ(p->size(), std::size_t(t->renderWidth) * t->renderHeight);
            if (!t->lumpReadable) {
                // gfx.wad's CONCHARS is typed as a texture but is a bare 128 x 128 picture.
                EXPECT_EQ(p, unloadablePattern());
                continue;
            }
            // The largest level must come out byte for byte as the archive stores it, starting 40
            // bytes into the lump, with no stretching and no colour change.
            std::vector<uint8_t> level0;
            ASSERT_TRUE(t->archivePixels(level0));
            EXPECT_EQ(std::string(level0.begin(), level0.end()),
                      file.substr(e.offset + 40, level0.size()));
        }
        EXPECT_EQ(archive.textureCount(), textures);
    }
}

TEST(corpusWads, aWad3ArchiveIsRefusedWithItsReason) {
    NEED_CORPUS();
    // Keeps the test from passing on an empty directory, where the loop would check nothing.
    std::size_t seen = 0;
    for (const auto& e : fs::directory_iterator(corpus / "wad/not-wad2")) {
        ++seen;
        wadFile archive;
        EXPECT_FALSE(archive.openArchive(e.path()));
        EXPECT_NE(archive.openError().find("not a WAD2 archive"), std::string::npos);
        std::ostringstream out, err;
        // The same refusal through the command line: exit code 1, the reason on the error stream,
        // and nothing on the output stream that a script could take for a listing.
        EXPECT_EQ(runTool({"wad", "list", e.path()}, out, err), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("not a WAD2 archive (identification \"WAD3\")"), std::string::npos)
            << err.str();
    }
    EXPECT_GT(seen, 0u);
}

TEST(corpusWads, everyTextureComesBackFromPcxWithTheSamePixels) {
    NEED_CORPUS();
    fakePrompts prompts;
    // Has to be in place before the loop, since both the PCX encoding and the colour map are given
    // gamePalette().
    scopedPalette colours(gamePaletteFromCorpus());
    tempDir dir;
    for (const fs::path& path : corpusWads()) {
        SCOPED_TRACE(path.filename().string());
        const std::string copy = dir.file(path.filename());
        fs::copy_file(path, copy);
        wadFile original;
        ASSERT_TRUE(original.openArchive(path));
        wadFile target;
        ASSERT_TRUE(target.openArchive(copy));
        std::vector<std::unique_ptr<texture>> imported;
        std::vector<std::vector<uint8_t>> expected;
        for (texture* t : original.textures()) {
            if (!t->lumpReadable)
                continue;
            // What exportPcx writes and importPcx reads, without a file per texture.
            expected.emplace_back();
            ASSERT_TRUE(t->archivePixels(expected.back()));
            pcxImage image;
            std::string error;
            ASSERT_TRUE(
                decodePcx(encodePcx(t->width, t->height, expected.back().data(), gamePalette()),
                          image, error))
                << error;
            // Encoding and mapping use one palette, so an index whose colour is unchanged maps to
            // itself. A plain nearest colour search would not do: the game's palette holds black
            // at 0 and at 48, and every 48 would come back as 0.
            const auto map = pcxColourMap(image, gamePalette());
            for (uint8_t& p : image.pixels)
                p = map[p];
            auto back = std::make_unique<texture>();
            // Named by position: the first readable texture becomes x0, the next x1. Unreadable
            // ones are skipped before either list grows, so x<i> always belongs to expected[i].
            back->buildInMemory("x" + std::to_string(imported.size()), image.pixels.data(),
                                uint16_t(image.width), uint16_t(image.height));
            imported.push_back(std::move(back));
        }
        ASSERT_TRUE(target.insertTextures(imported));
        // Read through a second wadFile, so the comparison is with what reached the disk and not
        // with textures still held by target.
        wadFile reopened;
        ASSERT_TRUE(reopened.openArchive(copy));
        for (std::size_t i = 0; i < expected.size(); ++i) {
            std::vector<uint8_t> pixels;
            ASSERT_TRUE(reopened.findTexture("x" + std::to_string(i))->archivePixels(pixels));
            ASSERT_EQ(pixels, expected[i]) << i;
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(corpusWads, theToolCarriesATextureOutAndIntoACopy) {
    NEED_CORPUS();
    tempDir dir;
    const fs::path source = corpus / "wad/hintskip.wad";
    const std::string copy = dir.file("copy.wad");
    fs::copy_file(source, copy);
    const std::string pal = (corpus / "pal/palette.lmp").string();
    std::ostringstream out, err;
    // Both commands get the same palette file. The colours in the PCX are matched against it on
    // the way back, so another palette could change the indices.
    ASSERT_EQ(runTool({"wad", "extract", source, "*waterskip", dir.file("w.pcx"), "--palette", pal},
                      out, err),
              0)
        << err.str();
    ASSERT_EQ(
        runTool({"wad", "insert", copy, dir.file("w.pcx"), "again", "--palette", pal}, out, err), 0)
        << err.str();
    wadFile a, b;
    ASSERT_TRUE(a.openArchive(source));
    ASSERT_TRUE(b.openArchive(copy));
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(a.findTexture("*waterskip")->archivePixels(before));
    // Found under the name given on the command line, not under "w" from the file name.
    ASSERT_TRUE(b.findTexture("again")->archivePixels(after));
    EXPECT_EQ(after, before);
}

// Gives each test its own writable copy of gfx.wad, already open in archive, with the bytes from
// before the edit in original for comparison.
class corpusEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(corpus / "wad/gfx.wad"))
            GTEST_SKIP() << "corpus archive gfx.wad not present in " << corpus;
        path = dir.file("gfx.wad");
        fs::copy_file(corpus / "wad/gfx.wad", path);
        // Copying a file can carry its permissions along, so a read-only corpus would yield a copy
        // that the edits can't write.
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        original = readFile(path);
        ASSERT_TRUE(archive.openArchive(path));
    }
    fakePrompts prompts;
    scopedPalette colours{palette::grey()};
    tempDir dir;
    std::string path;
    std::string original;
    // Declared last and so destroyed first, while the temporary directory, the palette and the
    // prompts still exist.
    wadFile archive;
};

TEST_F(corpusEdit, insertRenameAndRemoveKeepEveryOtherLumpsBytes) {
    const auto others = otherLumps(original);
    // Makes sure there is something to protect: with an empty map the comparisons below would hold
    // trivially.
    ASSERT_GT(others.size(), 100u);
    auto added = std::make_unique<texture>();
    const std::vector<uint8_t> p = ramp(32, 32);
    added->buildInMemory("newtex", p.data(), 32, 32);
    ASSERT_NE(archive.insertTexture(std::move(added)), nullptr);
    // Each edit is followed by a fresh read of the file, which shows both that the edit was
    // written at once and which step did the damage if a lump changes.
    EXPECT_EQ(otherLumps(readFile(path)), others);
    ASSERT_TRUE(archive.renameTexture(archive.findTexture("newtex"), "renamed"));
    EXPECT_EQ(otherLumps(readFile(path)), others);
    ASSERT_TRUE(archive.removeTexture(archive.findTexture("CONCHARS")));
    EXPECT_EQ(otherLumps(readFile(path)), others);
    // CONCHARS takes its 128 x 128 = 16384 bytes with it and the new lump adds its own size. One
    // directory entry came and one went, so the directory cancels out, and any gap left by the
    // removed lump would show here.
    EXPECT_EQ(readFile(path).size(), original.size() + miptexLumpSize(32, 32) - 16384);

    wadFile reopened;
    ASSERT_TRUE(reopened.openArchive(path));
    EXPECT_FALSE(reopened.hasTexture("CONCHARS"));
    EXPECT_FALSE(reopened.hasTexture("newtex"));
    ASSERT_TRUE(reopened.hasTexture("renamed"));
    EXPECT_EQ(*reopened.findTexture("renamed")->pixels(), p);
    // The lumps that are no textures plus "renamed"; this relies on their names being unique, as
    // otherLumps() keeps one lump per name.
    EXPECT_EQ(reopened.directory().size(), others.size() + 1);
    EXPECT_TRUE(prompts.messages.empty());
}

// Simulates a disk that fills up. With a budget of 100, a first write of 60 passes whole, a second
// of 60 is cut to 40, and the third returns -1 with ENOSPC. The budget spans all calls, so it
// doesn't matter how the caller splits its data.
class failAfter : public fileLayer {
  public:
    explicit failAfter(std::size_t budget) : budget(budget) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t n = std::min(size, budget);
        budget -= n;
        return fileLayer::write(fd, data, n);
    }
    std::size_t budget;
};

TEST_F(corpusEdit, aWriteThatFailsHalfWayLeavesTheOriginalByteIdentical) {
    // Half the file lets the write get under way before it fails, which is harder to survive than
    // a failure on the first byte.
    failAfter layer(original.size() / 2);
    archive.setFileLayer(layer);
    EXPECT_FALSE(archive.removeTexture(archive.findTexture("CONCHARS")));
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(prompts.countCaption("Error"), 1u);
    // The system's text for the ENOSPC set by failAfter has to reach the user, so errno must
    // survive until the message is built.
    EXPECT_NE(prompts.messages[0].text.find("No space left on device"), std::string::npos)
        << prompts.messages[0].text;
    // Memory has to agree with the disk: a removal that could not be written leaves the texture
    // listed.
    EXPECT_TRUE(archive.hasTexture("CONCHARS"));
}

} // namespace
