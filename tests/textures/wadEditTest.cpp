// Editing an archive on disk: the layout each edit leaves, lumps of other types carried
// untouched, texture objects that stay valid, and failures that leave the file as it was.

#include "platform/atomicFile.h"
#include "support/fakePrompts.h"
#include "textures/wadFile.h"
#include "wadFixtures.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Fails writes once `budget` bytes went through, or the rename.
class failingLayer : public fileLayer {
  public:
    // With atRename set, the budget plays no part: each write passes through and only the rename
    // fails. That separates a failure while the new content is being written from one at the
    // moment it would replace the archive.
    explicit failingLayer(std::size_t budget, bool atRename = false)
        : budget(budget), atRename(atRename) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (atRename)
            return fileLayer::write(fd, data, size);
        // Running dry takes two calls. With a budget of 100 and a write of 380 bytes, the first
        // call writes 100 and returns that short count; the next finds 0 left and fails with
        // ENOSPC. The caller therefore meets a partial write before the error.
        if (budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t n = std::min(size, budget);
        budget -= n;
        return fileLayer::write(fd, data, n);
    }
    int rename(const char* from, const char* to) override {
        if (atRename) {
            errno = EIO;
            return -1;
        }
        return fileLayer::rename(from, to);
    }
    std::size_t budget;
    bool atRename;
};

// Each test edits a fresh four-lump archive on disk. By the fixture's layout, "first" takes 380
// bytes at 12, "pal" 768 at 392, "middle" 720 at 1160 and "last" 720 at 1880. The directory starts
// at 2600 and the file is 2728 bytes long. The tests compare the file with the archive object's
// own view of it, so both must change together or not at all.
class wadEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        path = dir.file("edit.wad");
        writeFile(path, wadBytes({miptex("first", 16, 16),
                                  {"pal", '@', std::string(768, 'q')},
                                  miptex("middle", 32, 16),
                                  miptex("last", 16, 32)}));
        ASSERT_TRUE(archive.openArchive(path)) << archive.openError();
    }

    // Builds a texture that belongs to no archive yet. Its pixels are ramp(w, h), so a test can
    // call ramp with the same size to check what later comes back from disk.
    std::unique_ptr<texture> inMemory(const std::string& name, uint16_t w, uint16_t h) {
        auto t = std::make_unique<texture>();
        const std::vector<uint8_t> p = ramp(w, h);
        t->buildInMemory(name, p.data(), w, h);
        return t;
    }

    // Every entry reads back: a texture lump starts with its name, other lumps keep their bytes.
    void expectConsistent() {
        // The bytes are read with the fixtures' own reader first, so a mistake shared by the
        // editor's writer and reader can't hide. An ASSERT in here ends only this helper, and the
        // calling test goes on.
        const std::string file = readFile(path);
        const auto entries = readDirectory(file);
        EXPECT_EQ(get32(file, 8) + 32 * entries.size(), file.size())
            << "the directory ends the file";
        for (const entryView& e : entries) {
            ASSERT_LE(e.offset + e.diskSize, get32(file, 8)) << e.name;
            // The lump header carries a second copy of the name, which must match the directory.
            // The other branch knows just one non-texture content, the 768 'q' bytes from SetUp,
            // so a test that adds a different lump can't use this check.
            if (e.type == 'D')
                EXPECT_EQ(std::string(file.c_str() + e.offset), e.name);
            else
                EXPECT_EQ(file.substr(e.offset, e.diskSize), std::string(768, 'q'));
        }
        // A second archive object reads the directory afresh. Comparing by index proves that the
        // offsets, sizes and order held in memory after an edit are those on disk.
        wadFile reopened;
        ASSERT_TRUE(reopened.openArchive(path));
        ASSERT_EQ(reopened.textureCount(), archive.textureCount());
        for (std::size_t i = 0; i < reopened.textureCount(); ++i) {
            EXPECT_EQ(reopened.textures()[i]->name, archive.textures()[i]->name);
            EXPECT_EQ(reopened.textures()[i]->entry, archive.textures()[i]->entry);
        }
    }

    // Members are destroyed in reverse order: the archive goes first, then the folder with its
    // file is deleted, then the previous palette comes back. Keep the archive declared after the
    // folder.
    fakePrompts prompts;
    scopedPalette colours{palette::grey()};
    tempDir dir;
    std::string path;
    wadFile archive;
};

TEST_F(wadEdit, insertPutsTheLumpWhereTheDirectoryWasAndTheDirectoryAfterIt) {
    const std::string before = readFile(path);
    const uint32_t oldDirectory = get32(before, 8);
    texture* added = archive.insertTexture(inMemory("added", 24, 16));
    ASSERT_NE(added, nullptr);
    const std::string after = readFile(path);
    EXPECT_EQ(get32(after, 4), 5u);
    // The new lump begins where the directory was, at 2600, and pushes the directory back by its
    // own size. For 24 x 16 that is 40 + 384 + 96 + 24 + 6 = 550, giving 3150.
    EXPECT_EQ(get32(after, 8), oldDirectory + miptexLumpSize(24, 16));
    EXPECT_EQ(after.substr(12, oldDirectory - 12), before.substr(12, oldDirectory - 12));
    EXPECT_EQ(added->entry.offset, oldDirectory);
    EXPECT_EQ(added->entry.diskSize, miptexLumpSize(24, 16));
    EXPECT_EQ(archive.textures().back(), added);
    EXPECT_FALSE(added->isFixed());
    EXPECT_FALSE(added->hasPixels()) << "read back from the archive when drawn";
    // The width drawn is rounded up to a power of two, 24 to 32, while archivePixels below returns
    // the stored 24 x 16 = 384 pixels without scaling.
    EXPECT_EQ(added->renderWidth, 32);
    std::vector<uint8_t> back;
    ASSERT_TRUE(added->archivePixels(back));
    EXPECT_EQ(back, ramp(24, 16));
    EXPECT_EQ(archive.findTexture("ADDED"), added);
    expectConsistent();
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(wadEdit, removingTheLastLumpShortensTheFileByItsSize) {
    const std::size_t before = readFile(path).size();
    texture* last = archive.findTexture("last");
    ASSERT_TRUE(archive.removeTexture(last));
    // Both the lump and its 32-byte directory entry go: 2728 - 720 - 32 = 1976.
    EXPECT_EQ(readFile(path).size(), before - miptexLumpSize(16, 32) - 32);
    EXPECT_FALSE(archive.hasTexture("last"));
    EXPECT_EQ(archive.textureCount(), 2u);
    expectConsistent();
}

TEST_F(wadEdit, removingAMiddleLumpMovesTheLaterOnesAndFixesEveryOffset) {
    texture* middle = archive.findTexture("middle");
    texture* last = archive.findTexture("last");
    const uint32_t lastOffset = last->entry.offset;
    // Both buffers are fetched before the removal, as they are the reference for what the textures
    // must still show once the lumps have moved.
    const pixelBuffer shown = middle->pixels();
    const pixelBuffer lastPixels = last->pixels();
    ASSERT_TRUE(archive.removeTexture(middle));
    // "last" moves down by the size of "middle", from 1880 to 1160. The same texture object has to
    // carry the new offset, since callers may still hold its pointer.
    EXPECT_EQ(last->entry.offset, lastOffset - miptexLumpSize(32, 16));
    EXPECT_EQ(*archive.findTexture("last")->pixels(), *lastPixels);
    // Without dropping the pixels, the next check would be answered from memory and would say
    // nothing about the new offset.
    last->freePixels();
    EXPECT_EQ(*last->pixels(), ramp(16, 32)) << "read again at the moved offset";
    // The removed texture is still an object that draws what it showed.
    EXPECT_EQ(middle->name, "middle");
    EXPECT_EQ(*middle->pixels(), *shown);
    EXPECT_EQ(archive.indexOf(middle), NO_TEXTURE_INDEX);
    EXPECT_FALSE(archive.removeTexture(middle)) << "no longer in the list: nothing happens";
    expectConsistent();
}

TEST_F(wadEdit, renameChangesTheDirectoryAndTheLumpHeader) {
    texture* middle = archive.findTexture("middle");
    ASSERT_TRUE(archive.renameTexture(middle, "renamed"));
    EXPECT_EQ(middle->name, "renamed");
    EXPECT_EQ(middle->entry.nameText(), "renamed");
    EXPECT_EQ(archive.findTexture("renamed"), middle);
    EXPECT_FALSE(archive.hasTexture("middle"));
    expectConsistent();

    // This name has 16 characters and would fill the 16-byte field with no room for its
    // terminating zero, so 15 is the longest that fits. The empty name is refused too, and each
    // refusal shows one error.
    EXPECT_FALSE(archive.renameTexture(middle, std::string("a_name_too_longx")));
    EXPECT_FALSE(archive.renameTexture(middle, ""));
    EXPECT_EQ(prompts.countCaption("Error"), 2u);
}

TEST_F(wadEdit, rewriteReplacesThePixelsInPlace) {
    texture* middle = archive.findTexture("middle");
    // Loads the pixels first, so that hasPixels being false after the rewrite shows that the old
    // ones were dropped and not merely never read.
    middle->pixels();
    std::vector<uint8_t> fresh(32 * 16, 99);
    const std::size_t size = readFile(path).size();
    ASSERT_TRUE(archive.rewriteTexture(middle, fresh));
    EXPECT_EQ(readFile(path).size(), size);
    EXPECT_FALSE(middle->hasPixels());
    EXPECT_EQ(*middle->pixels(), fresh);
    // The pixel count must match the texture's size: 10 values are given where 32 x 16 = 512 are
    // needed.
    EXPECT_FALSE(archive.rewriteTexture(middle, std::vector<uint8_t>(10, 1)));
    expectConsistent();
}

TEST_F(wadEdit, aFailureAnywhereLeavesTheFileAndTheArchiveAsTheyWere) {
    const std::string original = readFile(path);
    // The budgets are 0, 100 and 1364 bytes, so writing stops at once, early on, or well into the
    // data. The four edits of a round share one budget: what the insert uses up is gone for the
    // edits after it.
    for (std::size_t budget : {std::size_t(0), std::size_t(100), original.size() / 2}) {
        failingLayer layer(budget);
        archive.setFileLayer(layer);
        texture* middle = archive.findTexture("middle");
        EXPECT_EQ(archive.insertTexture(inMemory("added", 16, 16)), nullptr);
        EXPECT_FALSE(archive.removeTexture(middle));
        EXPECT_FALSE(archive.renameTexture(middle, "other"));
        EXPECT_FALSE(archive.rewriteTexture(middle, std::vector<uint8_t>(32 * 16, 1)));
        EXPECT_EQ(readFile(path), original) << budget;
        EXPECT_EQ(archive.textureCount(), 3u);
        EXPECT_EQ(middle->name, "middle");
        EXPECT_EQ(archive.findTexture("middle"), middle);
        EXPECT_EQ(*middle->pixels(), ramp(32, 16));
    }
    // The budget of 0 is ignored in this mode. The writes succeed, and the edit fails only when
    // the finished file should take the archive's place.
    failingLayer atRename(0, true);
    archive.setFileLayer(atRename);
    EXPECT_FALSE(archive.removeTexture(archive.findTexture("first")));
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
    // The first message comes from the insert of the first round, the one with no budget at all.
    ASSERT_FALSE(prompts.messages.empty());
    EXPECT_EQ(prompts.messages[0].caption, "Error");
    EXPECT_NE(prompts.messages[0].text.find("The archive is unchanged."), std::string::npos);
}

TEST_F(wadEdit, aLumpSharedByTwoEntriesIsNotCutOut) {
    // Two names for the same bytes: removing one must not move the other's lump away.
    std::string bytes = wadBytes({miptex("one", 16, 16), miptex("two", 16, 16)});
    // This local hides the fixture's folder of the same name. Its value is 12 + 380 + 380 = 772,
    // so the second entry begins at 804.
    const uint32_t dir = get32(bytes, 8);
    for (int i = 0; i < 4; ++i)
        bytes[dir + 32 + i] = bytes[dir + i]; // entry 2 points at lump 1
    writeFile(path, bytes);
    // The file was replaced underneath the fixture's archive object, which still holds the
    // directory read in SetUp. A new object is needed to see the shared lump.
    wadFile shared;
    ASSERT_TRUE(shared.openArchive(path));
    ASSERT_TRUE(shared.removeTexture(shared.findTexture("one")));
    ASSERT_EQ(shared.textureCount(), 1u);
    wadFile reopened;
    ASSERT_TRUE(reopened.openArchive(path));
    EXPECT_EQ(*reopened.findTexture("two")->pixels(), ramp(16, 16));
}

TEST_F(wadEdit, createArchiveWritesAnEmptyArchive) {
    const std::string fresh = dir.file("new.wad");
    std::string error;
    ASSERT_TRUE(textureCache::createArchive(fresh, error)) << error;
    wadFile created;
    ASSERT_TRUE(created.openArchive(fresh));
    EXPECT_EQ(created.textureCount(), 0u);
    ASSERT_NE(created.insertTexture(inMemory("only", 16, 16)), nullptr);
    // A 12-byte header, a 380-byte lump and one directory entry of 32 make 424 bytes, so the empty
    // archive left no other bytes behind.
    EXPECT_EQ(readFile(fresh).size(), 12u + miptexLumpSize(16, 16) + 32);
}

} // namespace
