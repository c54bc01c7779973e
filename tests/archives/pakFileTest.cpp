// PAK archives: the format's offsets, folders, extraction into one folder only, refusal of
// damaged and hostile archives, and archives that survive a failed write.

#include "archives/pakFile.h"
#include "archiveTestSupport.h"
#include "archives/pakTool.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace archiveTest;

namespace {

// Fails like a full disk after `budget` bytes, or at the rename.
class failingLayer : public fileLayer {
  public:
    // The budget covers the whole life of the layer, not one call, so a caller that writes in
    // several pieces can fail in any of them. The default lets renames through.
    explicit failingLayer(std::size_t budget, bool failRename = false)
        : budget(budget), failRename(failRename) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        // The write that crosses the limit is cut short and still succeeds; only the next one
        // fails. With a budget of 5, a 12-byte write returns 5 and the call for the remaining 7
        // returns -1, so the code under test must check for short counts as well as for errors.
        const std::size_t n = std::min(size, budget);
        budget -= n;
        return fileLayer::write(fd, data, n);
    }
    // Refusing here comes after all the data has been written, and since the base class is not
    // called, both names stay as they were on the disk.
    int rename(const char* from, const char* to) override {
        if (failRename) {
            errno = EACCES;
            return -1;
        }
        return fileLayer::rename(from, to);
    }
    // Bytes that may still be written; it counts down and is never refilled.
    std::size_t budget;
    bool failRename;
};

// The layout is a 12-byte header, the file data, then a directory of 64 bytes per entry. Each add
// puts the new data where the directory began and writes the directory again behind it.
TEST(pakFile, newArchiveAndAddsGiveTheFormatsOffsets) {
    scratchFolder dir;
    const std::string pak = dir / "new.pak";
    ASSERT_TRUE(createPak(pak).ok());
    EXPECT_EQ(readFile(pak), craftPak("PACK", 12, 0, "", {}));

    writeFile(dir / "a.txt", std::string(100, 'a'));
    ASSERT_TRUE(addFileToPak(pak, "", dir / "a.txt").ok());
    std::string bytes = readFile(pak);
    unpackedPak p = unpackPak(bytes);
    // 12 for the header, 100 for the data and 64 for one entry make 176, with the directory at 12
    // + 100 = 112.
    EXPECT_EQ(bytes.size(), 176u);
    EXPECT_EQ(p.directoryOffset, 112u);
    EXPECT_EQ(p.directoryLength, 64u);
    ASSERT_EQ(p.entries.size(), 1u);
    EXPECT_EQ(p.entries[0].name, "a.txt");
    EXPECT_EQ(p.entries[0].position, 12u);
    EXPECT_EQ(p.entries[0].length, 100u);

    writeFile(dir / "b.txt", std::string(50, 'b'));
    ASSERT_TRUE(addFileToPak(pak, "", dir / "b.txt").ok());
    bytes = readFile(pak);
    p = unpackPak(bytes);
    // The second file starts at 112, the old directory offset. Its 50 bytes move the directory to
    // 162, and two entries of 64 bytes end the archive at 290.
    EXPECT_EQ(bytes.size(), 290u);
    EXPECT_EQ(p.directoryOffset, 162u);
    EXPECT_EQ(p.directoryLength, 128u);
    ASSERT_EQ(p.entries.size(), 2u);
    EXPECT_EQ(p.entries[1].position, 112u);
    EXPECT_EQ(p.data[0], std::string(100, 'a'));
    EXPECT_EQ(p.data[1], std::string(50, 'b'));
    // The name field is zero-padded after the name.
    EXPECT_EQ(bytes.substr(162 + 64, 56), std::string("b.txt") + std::string(51, '\0'));
}

// The format has no folder records, so an empty folder exists only through a zero-length entry
// named dummy inside it. A file's entry name is the current folder plus the last component of its
// disk path; the disk folder does not enter the archive.
TEST(pakFile, foldersAreDummyEntriesAndFilesGoIntoTheCurrentFolder) {
    scratchFolder dir;
    const std::string pak = dir / "game.pak";
    ASSERT_TRUE(createPak(pak).ok());
    ASSERT_TRUE(addFolderToPak(pak, "", "maps").ok());
    writeFile(dir / "disk/e1m1.bsp", "level data");
    ASSERT_TRUE(addFileToPak(pak, "maps/", dir / "disk/e1m1.bsp").ok());

    const unpackedPak p = unpackPak(readFile(pak));
    ASSERT_EQ(p.entries.size(), 2u);
    EXPECT_EQ(p.entries[0].name, "maps/dummy");
    EXPECT_EQ(p.entries[0].length, 0u);
    EXPECT_EQ(p.entries[1].name, "maps/e1m1.bsp");

    std::filesystem::create_directory(dir / "out");
    ASSERT_TRUE(extractFromPak(pak, "maps/e1m1.bsp", dir / "out").ok());
    EXPECT_EQ(folderContents(dir / "out"), std::vector<std::string>{"e1m1.bsp"});
    EXPECT_EQ(readFile(dir / "out/e1m1.bsp"), "level data");
    // Extraction replaces a file of that name.
    writeFile(dir / "out/e1m1.bsp", "an older level that was much longer");
    // The file already there is longer than the entry, so writing over it without truncating would
    // leave the old tail behind the ten new bytes.
    ASSERT_TRUE(extractFromPak(pak, "maps/e1m1.bsp", dir / "out").ok());
    EXPECT_EQ(readFile(dir / "out/e1m1.bsp"), "level data");
    EXPECT_EQ(extractFromPak(pak, "maps/e1m2.bsp", dir / "out").status, pakStatus::notFound);
}

// The entries are put straight into a directory in memory, so the listing is tested apart from the
// parser. Folders are derived from the names alone: sound is listed though nothing but a file two
// levels down mentions it.
TEST(pakFile, listingFollowsTheFolderRules) {
    pakDirectory dir;
    for (const char* name : {"a.txt", "maps/dummy", "maps/e1m1.bsp", "MAPS/e1m2.bsp",
                             "maps/sub/x.bsp", "maps/sub/y.bsp", "sound/doors/d1.wav",
                             "progs\\player.mdl", "../../.bashrc", "maps//hidden.txt", "a.txt"})
        dir.entries.push_back({name, 12, 0});
    // At the root, maps and MAPS merge under the first spelling, the repeated a.txt appears once,
    // and the name starting with dots yields no folder. The name with an empty component is not
    // shown in maps/ either. Every folder but the root offers the way up, even one that no entry
    // lies in.
    const struct {
        const char* folder;
        std::vector<std::string> folders;
        std::vector<std::string> files;
    } cases[] = {
        {"", {"maps", "sound", "progs"}, {"a.txt"}},
        {"maps/", {"..", "sub"}, {"dummy", "e1m1.bsp", "e1m2.bsp"}},
        {"maps/sub/", {".."}, {"x.bsp", "y.bsp"}},
        {"sound/", {"..", "doors"}, {}},
        {"progs\\", {".."}, {"player.mdl"}},
        {"nothing/", {".."}, {}},
    };
    for (const auto& c : cases) {
        const pakFolderListing listing = listPakFolder(dir, c.folder);
        EXPECT_EQ(listing.folders, c.folders) << c.folder;
        EXPECT_EQ(listing.files, c.files) << c.folder;
    }
    EXPECT_EQ(dir.duplicateNames(), std::vector<std::string>{"a.txt"});

    // Going up from the root stays at the root, and a path written with backslashes keeps them.
    const std::pair<const char*, const char*> up[] = {
        {"maps/sub/", "maps/"}, {"maps/", ""}, {"", ""}, {"a\\b\\", "a\\"}};
    for (const auto& [from, to] : up)
        EXPECT_EQ(pakFolderUp(from), to) << from;
}

// Each archive breaks one rule, and every operation has to refuse it with the same status, the
// read-only ones as well as those that would rewrite the file.
TEST(pakFile, damagedArchivesAreRefusedAndNothingIsWritten) {
    const std::string data = "0123456789";
    // Exactly as long as the 56-byte name field, so no room is left for the terminating zero.
    const std::string name58 = std::string(56, 'n');
    // The ten data bytes put the directory at 22, and one entry ends the file at 86. An entry at
    // 12 with length 75 reaches 87, one byte too far. The last sum, 0x7fffffff twice, would wrap
    // to -2 in signed 32-bit arithmetic and slip past a plain comparison with the file size, so it
    // needs a wider type or a subtraction.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"shorter than a header", "PACK\x0c\0\0"},
        {"wrong magic", craftPak("KCAP", 12, 0, "", {})},
        {"directory past the end", craftPak("PACK", 12, 64, "", {})},
        {"directory before the data", craftPak("PACK", 4, 0, "", {})},
        {"negative directory length", craftPak("PACK", 12, 0xffffffc0u, "", {})},
        {"directory not whole entries", craftPak("PACK", 22, 32, data, {}) + std::string(32, '\0')},
        {"entry past the end", craftPak("PACK", 22, 64, data, {{"a.txt", 12, 75}})},
        {"entry offset past the end", craftPak("PACK", 22, 64, data, {{"a.txt", 200, 0}})},
        {"negative length", craftPak("PACK", 22, 64, data, {{"a.txt", 12, 0xfffffff0u}})},
        {"negative position", craftPak("PACK", 22, 64, data, {{"a.txt", 0x80000000u, 4}})},
        {"sum past 2 GB", craftPak("PACK", 22, 64, data, {{"a.txt", 0x7fffffffu, 0x7fffffffu}})},
        {"name without terminator", craftPak("PACK", 22, 64, data, {{name58, 12, 4}})},
    };
    scratchFolder dir;
    const std::string pak = dir / "bad.pak";
    writeFile(dir / "add.txt", "to add");
    std::filesystem::create_directory(dir / "out");
    for (const auto& c : cases) {
        pakDirectory parsed;
        std::string problem;
        // The parser is tried on the bytes first, then the same bytes go through a file, so both
        // ways in must agree.
        EXPECT_FALSE(parsePak(c.bytes, parsed, problem)) << c.what;
        EXPECT_FALSE(problem.empty()) << c.what;

        writeFile(pak, c.bytes);
        pakDirectory read;
        const pakResult r = readPakDirectory(pak, read);
        EXPECT_EQ(r.status, pakStatus::damaged) << c.what;
        EXPECT_EQ(pakMessage(r).rfind("Damaged pak file: ", 0), 0u) << pakMessage(r);
        EXPECT_EQ(addFileToPak(pak, "", dir / "add.txt").status, pakStatus::damaged) << c.what;
        EXPECT_EQ(addFolderToPak(pak, "", "maps").status, pakStatus::damaged) << c.what;
        EXPECT_EQ(extractFromPak(pak, "a.txt", dir / "out").status, pakStatus::damaged) << c.what;
        // Compared inside the loop because the next case overwrites the file.
        EXPECT_EQ(readFile(pak), c.bytes) << c.what;
    }
    EXPECT_TRUE(folderContents(dir / "out").empty());
    // The exact list also shows that no temporary file was left beside the archive.
    EXPECT_EQ(folderContents(dir.path), (std::vector<std::string>{"add.txt", "bad.pak", "out"}));
}

// The name stored in an entry is looked up whole, but only what follows its last slash or
// backslash becomes the file name on disk. When that part is empty, a dot or two dots, extraction
// is refused.
TEST(pakFile, hostileNamesExtractOnlyTheirLastComponentIntoTheChosenFolder) {
    scratchFolder dir;
    const std::string pak = dir / "hostile.pak";
    writeFile(pak, makePak({{"../../evil.txt", "1"},
                            {"/tmp/absolute.txt", "2"},
                            {"maps\\..\\..\\back.txt", "3"},
                            {"..", "4"},
                            {"sub/..", "5"},
                            {"sub/.", "6"},
                            {"trailing/", "7"}}));
    // The target lies three levels down so that an escape would land inside the scratch folder and
    // be seen: ../../evil.txt would end up in a, and the backslash name in a/b if its separators
    // were followed.
    const std::string out = dir / "a/b/out";
    std::filesystem::create_directories(out);

    const std::pair<const char*, pakStatus> cases[] = {
        {"../../evil.txt", pakStatus::ok},
        {"/tmp/absolute.txt", pakStatus::ok},
        {"maps\\..\\..\\back.txt", pakStatus::ok},
        {"..", pakStatus::badName},
        {"sub/..", pakStatus::badName},
        {"sub/.", pakStatus::badName},
        {"trailing/", pakStatus::badName},
    };
    for (const auto& [name, status] : cases)
        EXPECT_EQ(extractFromPak(pak, name, out).status, status) << name;
    EXPECT_EQ(folderContents(out),
              (std::vector<std::string>{"absolute.txt", "back.txt", "evil.txt"}));
    EXPECT_EQ(readFile(out + "/evil.txt"), "1");
    // The parents are checked too, since a correct listing of the target alone would not reveal an
    // extra file written above it.
    EXPECT_EQ(folderContents(dir / "a"), std::vector<std::string>{"b"});
    EXPECT_EQ(folderContents(dir / "a/b"), std::vector<std::string>{"out"});

    // Names handed in by a caller: a NUL inside, or longer than an entry can be.
    EXPECT_EQ(extractFromPak(pak, std::string("evil.txt\0x", 10), out).status, pakStatus::badName);
    // An entry name has at most 55 characters, so 56 is reported as a bad name and not as one that
    // was not found.
    EXPECT_EQ(extractFromPak(pak, std::string(56, 'x'), out).status, pakStatus::badName);
    EXPECT_EQ(folderContents(out).size(), 3u);
}

// A refusal must come before the archive is touched, so its bytes are compared as a whole after
// all the failing calls.
TEST(pakFile, newNamesAreCheckedBeforeAnythingIsWritten) {
    scratchFolder dir;
    const std::string pak = dir / "p.pak";
    ASSERT_TRUE(createPak(pak).ok());
    writeFile(dir / "e1m1.bsp", "x");
    ASSERT_TRUE(addFileToPak(pak, "maps/", dir / "e1m1.bsp").ok());
    const std::string before = readFile(pak);

    const std::string longFolder = std::string(47, 'f') + "/"; // + "e1m1.bsp" = 56 characters
    EXPECT_EQ(addFileToPak(pak, longFolder, dir / "e1m1.bsp").status, pakStatus::nameTooLong);
    // Dropping one character from the folder gives 47 + 8 = 55, the longest name that fits, so
    // this add succeeds and changes the archive.
    EXPECT_EQ(addFileToPak(pak, longFolder.substr(1), dir / "e1m1.bsp").status, pakStatus::ok);
    // Taken after the one add that is allowed; the refusals below are measured against this state
    // and not against the earlier one.
    const std::string after = readFile(pak);
    EXPECT_EQ(addFileToPak(pak, "maps/", dir / "e1m1.bsp").status, pakStatus::alreadyThere);
    EXPECT_EQ(addFileToPak(pak, "", dir / "missing.bsp").status, pakStatus::cannotOpenSource);
    // A folder can be opened on some systems but is no source of file data, so it gets the same
    // answer as a missing file.
    EXPECT_EQ(addFileToPak(pak, "", dir.path).status, pakStatus::cannotOpenSource);
    for (const char* bad : {"..", ".", "a//b", "../maps", "/abs", ""})
        EXPECT_EQ(addFolderToPak(pak, "", bad).status, pakStatus::badName) << bad;
    // The explicit length keeps the zero byte in the string; built from the literal alone it would
    // be just a, a valid name.
    EXPECT_EQ(addFolderToPak(pak, "", std::string("a\0b", 3)).status, pakStatus::badName);
    EXPECT_EQ(readFile(pak), after);
    EXPECT_NE(before, after);

    EXPECT_EQ(pakMessage({pakStatus::cannotOpenSource, "x"}), "Cannot find file");
    EXPECT_EQ(pakMessage({pakStatus::cannotOpen, "x"}), "Cannot open file!");
    EXPECT_EQ(pakMessage({pakStatus::nameTooLong, "n"}),
              "The name is too long for a pak file (at most 55 characters): n");
}

// An add must build the new archive apart from the old one and replace it by a rename as the last
// step. Any failure before that leaves the old bytes in place and no partial file behind.
TEST(pakFile, aFailedWriteLeavesTheArchiveAndTheFolderAsTheyWere) {
    scratchFolder dir;
    const std::string pak = dir / "p.pak";
    writeFile(pak, makePak({{"a.txt", std::string(40000, 'a')}}));
    const std::string before = readFile(pak);
    writeFile(dir / "big.bin", std::string(70000, 'b'));
    std::filesystem::create_directory(dir / "out");

    // The finished archive would take 12 + 40000 + 70000 + 128 = 110140 bytes, so even the largest
    // budget is 65 short. The values stop the writing at the very start, inside the first 12
    // bytes, well into the data and close to the end.
    for (std::size_t budget :
         {std::size_t{0}, std::size_t{5}, std::size_t{40000}, std::size_t{110075}}) {
        failingLayer full(budget);
        const pakResult r = addFileToPak(pak, "", dir / "big.bin", full);
        EXPECT_EQ(r.status, pakStatus::writeFailed) << budget;
        EXPECT_EQ(pakMessage(r), "Out of disk space! Make sure you have enough room to fit another "
                                 "version of the pak on your hard drive!");
        EXPECT_EQ(readFile(pak), before);
    }
    // The budget is ample here, so only the rename can fail.
    failingLayer refusesRename(1 << 30, true);
    EXPECT_EQ(addFolderToPak(pak, "", "maps", refusesRename).status, pakStatus::writeFailed);
    EXPECT_EQ(readFile(pak), before);

    // Only 100 of the entry's 40000 bytes fit. The partial file has to be removed, and unlike an
    // add, the message carries the system's reason.
    failingLayer fullDisk(100);
    const pakResult r = extractFromPak(pak, "a.txt", dir / "out", fullDisk);
    EXPECT_EQ(r.status, pakStatus::extractFailed);
    EXPECT_NE(pakMessage(r).find("No space left on device"), std::string::npos) << pakMessage(r);
    EXPECT_TRUE(folderContents(dir / "out").empty());
    EXPECT_EQ(folderContents(dir.path), (std::vector<std::string>{"big.bin", "out", "p.pak"}));
}

// One case rule for listing, extraction and the duplicate checks: what the listing shows in a
// folder can be extracted from it (a file listed from "MAPS/" in "maps/" once could not).
TEST(pakFile, namesAreToldApartIgnoringCaseEverywhere) {
    scratchFolder dir;
    const std::string pak = dir / "mixed.pak";
    writeFile(pak, makePak({{"maps/e1m1.bsp", "one"}, {"MAPS/E1M2.BSP", "two"}, {"A.TXT", "a"}}));
    pakDirectory listed;
    ASSERT_TRUE(readPakDirectory(pak, listed).ok());
    EXPECT_EQ(listPakFolder(listed, "").folders, std::vector<std::string>{"maps"});
    // The entry stored under MAPS is listed in maps/ with its file name in its own spelling, so
    // the path built from the listing below differs in case from the stored name and must still be
    // found.
    const pakFolderListing maps = listPakFolder(listed, "maps/");
    ASSERT_EQ(maps.files, (std::vector<std::string>{"e1m1.bsp", "E1M2.BSP"}));
    std::filesystem::create_directory(dir / "out");
    for (const std::string& file : maps.files)
        EXPECT_TRUE(extractFromPak(pak, "maps/" + file, dir / "out").ok()) << file;
    EXPECT_EQ(readFile(dir / "out/E1M2.BSP"), "two");

    writeFile(dir / "a.txt", "again");
    EXPECT_EQ(addFileToPak(pak, "", dir / "a.txt").status, pakStatus::alreadyThere);
    // Differs from the first entry only in case. The duplicate is reported once, in the spelling
    // of the first entry.
    listed.entries.push_back({"maps/E1M1.bsp", 12, 0});
    EXPECT_EQ(listed.duplicateNames(), std::vector<std::string>{"maps/e1m1.bsp"});
}

TEST(pakFile, duplicatesAndDataAfterTheDirectoryAreKept) {
    scratchFolder dir;
    // The game reads the first of two equal names; so does extraction.
    const std::string dup = dir / "dup.pak";
    // Two equal names are legal in an archive and do not make it damaged.
    writeFile(dup, makePak({{"a.txt", "first"}, {"a.txt", "second"}}));
    std::filesystem::create_directory(dir / "out");
    ASSERT_TRUE(extractFromPak(dup, "a.txt", dir / "out").ok());
    EXPECT_EQ(readFile(dir / "out/a.txt"), "first");

    // A directory in the middle, with an entry's data after it: adding keeps every byte so both
    // old entries still read back.
    const std::string mid = dir / "mid.pak";
    std::string body = "AAAA";
    // AAAA takes bytes 12 to 15, the directory 16 to 143, and the second entry's data starts at
    // 144, right behind it. Writing new data over the old directory and cutting the file there
    // would lose that entry.
    std::string bytes = craftPak("PACK", 16, 128, body, {{"a.txt", 12, 4}, {"b.txt", 144, 4}});
    bytes += "BBBB";
    writeFile(mid, bytes);
    writeFile(dir / "c.txt", "CC");
    ASSERT_TRUE(addFileToPak(mid, "", dir / "c.txt").ok());
    const unpackedPak p = unpackPak(readFile(mid));
    ASSERT_EQ(p.entries.size(), 3u);
    EXPECT_EQ(p.data, (std::vector<std::string>{"AAAA", "BBBB", "CC"}));
    pakDirectory checked;
    EXPECT_TRUE(readPakDirectory(mid, checked).ok());
}

// Needs corpus archives whose entries all lie at the root under distinct names, with at least one
// entry each: the root listing must contain every name, and extraction by name must give the data
// at the same index.
TEST(pakFile, corpusArchivesListAndExtractByteIdenticalFiles) {
    const std::filesystem::path corpus = std::filesystem::path(CINDRAL_CORPUS_DIR) / "pak";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no PAK corpus at " << corpus;
    std::size_t archives = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        const std::string path = file.path().string();
        const std::string bytes = readFile(path);
        const unpackedPak expected = unpackPak(bytes);
        pakDirectory dir;
        ASSERT_TRUE(readPakDirectory(path, dir).ok()) << path;
        ASSERT_EQ(dir.entries.size(), expected.entries.size()) << path;
        const pakFolderListing root = listPakFolder(dir, "");
        for (std::size_t i = 0; i < expected.entries.size(); ++i) {
            EXPECT_EQ(dir.entries[i].name, expected.entries[i].name);
            EXPECT_NE(std::find(root.files.begin(), root.files.end(), expected.entries[i].name),
                      root.files.end());
            // A fresh folder for each entry, so a file from an earlier extraction cannot satisfy
            // the check.
            scratchFolder out;
            ASSERT_TRUE(extractFromPak(path, expected.entries[i].name, out.path).ok());
            EXPECT_EQ(readFile(out / expected.entries[i].name), expected.data[i]) << path;
        }
        std::string data;
        ASSERT_TRUE(readPakEntry(path, expected.entries[0].name, data, 1 << 20).ok());
        EXPECT_EQ(data, expected.data[0]);
        ++archives;
    }
    // A corpus folder that exists but is empty fails here, where it would otherwise pass without
    // testing anything.
    EXPECT_GT(archives, 0u);
}

} // namespace
