/*
 * Checks that saving through writeFileAtomically leaves either the complete new contents or the
 * untouched old file, and no temporary file in either case. Tests that save successfully work in a
 * fresh folder from makeTempDir, compare contents with readAll and count directory entries with
 * filesIn to notice leftovers. For the failures a failingLayer takes the place of the default
 * fileLayer and makes one chosen step fail, passing the other steps on to the real calls.
 */
#include "platform/atomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string makeTempDir() {
    // An array rather than a string literal, because mkdtemp writes the chosen name into it. The
    // return value copies the name before the array goes away.
    char pattern[] = "/tmp/cindral-atomic-XXXXXX";
    return ::mkdtemp(pattern);
}

std::string readAll(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t filesIn(const std::string& dir) {
    std::size_t n = 0;
    DIR* d = ::opendir(dir.c_str());
    // Counts hidden files and subfolders too, so a temporary file is noticed whatever its name.
    while (const dirent* e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            ++n;
    ::closedir(d);
    return n;
}

// Fails the way a full disk does after `budget` bytes, or at the close or the rename.
class failingLayer : public fileLayer {
  public:
    enum stage { writing, closing, renaming };
    // The budget has an effect only in the writing stage.
    failingLayer(stage s, std::size_t budget = 0) : where(s), budget(budget) {}
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (where != writing)
            return fileLayer::write(fd, data, size);
        if (budget == 0) {
            errno = ENOSPC;
            return -1;
        }
        // With a budget of 1000 a larger write is cut short and reports 1000 bytes. The caller has
        // to go on with the rest, and that next call finds the budget at 0 and fails with ENOSPC.
        const std::size_t n = std::min(size, budget);
        budget -= n;
        return fileLayer::write(fd, data, n);
    }
    int close(int fd) override {
        // The descriptor is really closed before the failure is reported, so the test leaks none.
        // errno is set afterwards because the real call may change it.
        const int r = fileLayer::close(fd);
        if (where == closing) {
            errno = EIO;
            return -1;
        }
        return r;
    }
    int rename(const char* from, const char* to) override {
        // Fails without renaming anything, so the target keeps its old contents and the temporary
        // file is still there to be removed.
        if (where == renaming) {
            errno = EACCES;
            return -1;
        }
        return fileLayer::rename(from, to);
    }
    stage where;
    std::size_t budget;
};

TEST(atomicFile, replacesTheTargetOnlyWhenEverythingWasWritten) {
    const std::string dir = makeTempDir();
    const std::string target = dir + "/map.xmp";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, "old contents", error)) << error;
    EXPECT_EQ(readAll(target), "old contents");

    const std::string big(3 << 20, 'x'); // larger than one buffer flush
    ASSERT_TRUE(writeFileAtomically(target, big, error)) << error;
    EXPECT_EQ(readAll(target), big);
    // The one entry is the target itself: the temporary file has become it.
    EXPECT_EQ(filesIn(dir), 1u);
    std::system(("rm -rf " + dir).c_str());
}

TEST(atomicFile, aFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
    const std::string dir = makeTempDir();
    const std::string target = dir + "/map.xmp";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target, "precious", error));

    const std::pair<failingLayer, const char*> cases[] = {
        {failingLayer(failingLayer::writing, 0), "No space left on device"},
        {failingLayer(failingLayer::writing, 1000), "No space left on device"},
        {failingLayer(failingLayer::closing), "Input/output error"},
        {failingLayer(failingLayer::renaming), "Permission denied"},
    };
    // Takes a copy of each pair, because write counts the budget down and the table is const.
    for (auto [layer, reason] : cases) {
        EXPECT_FALSE(writeFileAtomically(target, std::string(5 << 20, 'n'), error, layer));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_NE(error.find(target), std::string::npos) << error;
        EXPECT_EQ(readAll(target), "precious");
        // Whichever step failed, the temporary file must be gone again.
        EXPECT_EQ(filesIn(dir), 1u);
    }
    std::system(("rm -rf " + dir).c_str());
}

TEST(atomicFile, aFolderThatCannotBeWrittenIsReported) {
    std::string error;
    EXPECT_FALSE(writeFileAtomically("/nonexistent-folder/x.map", "x", error));
    EXPECT_NE(error.find("Cannot create"), std::string::npos) << error;
}

// A save through a symbolic link writes the file the link leads to and leaves the link a link (it
// once became a regular file, and the real file stayed as it was). The temporary file is made
// beside the real file, so the rename never crosses file systems.
TEST(atomicFile, aSaveThroughSymbolicLinksReplacesTheFileTheyLeadTo) {
    const std::string dir = makeTempDir();
    ASSERT_EQ(::mkdir((dir + "/real").c_str(), 0755), 0);
    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir + "/real/map.map", "old", error)) << error;
    // A relative link counts from the folder of the link, not from the working directory of the
    // test.
    ASSERT_EQ(::symlink("real/map.map", (dir + "/link.map").c_str()), 0); // relative
    // Two links have to be followed here: chain.map to link.map to real/map.map.
    ASSERT_EQ(::symlink((dir + "/link.map").c_str(), (dir + "/chain.map").c_str()), 0);
    // Leads to a file that does not exist yet; saving through it must create that file.
    ASSERT_EQ(::symlink("real/new.map", (dir + "/dangling.map").c_str()), 0);
    for (const char* name : {"link.map", "chain.map"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFileAtomically(dir + "/" + name, std::string("via ") + name, error))
            << error;
        EXPECT_EQ(readAll(dir + "/real/map.map"), std::string("via ") + name);
        char to[256] = {};
        // readlink fails with -1 on a regular file, so a positive length proves that the link was
        // not replaced.
        EXPECT_GT(::readlink((dir + "/" + name).c_str(), to, sizeof to - 1), 0) << "still a link";
    }
    ASSERT_TRUE(writeFileAtomically(dir + "/dangling.map", "made", error)) << error;
    EXPECT_EQ(readAll(dir + "/real/new.map"), "made");
    // map.map and new.map, with no temporary file left beside them.
    EXPECT_EQ(filesIn(dir + "/real"), 2u);

    // A link to itself never leads to a file; following it has to stop with an error instead of
    // going round forever.
    ASSERT_EQ(::symlink("loop.map", (dir + "/loop.map").c_str()), 0);
    EXPECT_FALSE(writeFileAtomically(dir + "/loop.map", "x", error));
    EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
