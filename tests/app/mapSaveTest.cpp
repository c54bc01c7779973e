// File/Save and File/Save As without their dialogs: the format chosen by the name, the question
// asked before saving broken brushes, the recent files, and saves that fail part way.

#include "app/mapSave.h"
#include "document/brushBuild.h"
#include "document/mapEntity.h"
#include "support/fakePrompts.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The list keeps its length. A known path is taken out of its place and put in front, and only the
// entries that stood before it move down; a new path moves everything and drops the last.
TEST(addRecentFile, movesAKnownPathToTheTopAndPushesTheOldestOut) {
    std::array<std::string, 6> recent{"a", "b", "c", "d", "e", "f"};
    addRecentFile(recent, "d");
    EXPECT_EQ(recent, (std::array<std::string, 6>{"d", "a", "b", "c", "e", "f"}));
    addRecentFile(recent, "d");
    EXPECT_EQ(recent, (std::array<std::string, 6>{"d", "a", "b", "c", "e", "f"}));
    addRecentFile(recent, "g");
    EXPECT_EQ(recent, (std::array<std::string, 6>{"g", "d", "a", "b", "c", "e"}));
    addRecentFile(recent, "D"); // compared exactly
    EXPECT_EQ(recent, (std::array<std::string, 6>{"D", "g", "d", "a", "b", "c"}));

    // A vector works as well as an array, and the empty strings are unused places: they are
    // shifted like the others and the list does not grow.
    std::vector<std::string> empty(6);
    addRecentFile(empty, "x");
    EXPECT_EQ(empty, (std::vector<std::string>{"x", "", "", "", "", ""}));
}

TEST(saveNames, formatAndDefaultExtensionFollowTheName) {
    struct nameCase {
        const char* given;
        const char* saved;
        mapFormat format;
    };
    for (const nameCase& c : {
             nameCase{"room", "room.xmp", mapFormat::extended},
             nameCase{"room.", "room..xmp", mapFormat::extended},
             nameCase{"room.map", "room.map", mapFormat::game},
             nameCase{"ROOM.MAP", "ROOM.MAP", mapFormat::game},
             nameCase{"/maps/v1.2/room", "/maps/v1.2/room.xmp", mapFormat::extended},
             nameCase{"C:\\maps.old\\room", "C:\\maps.old\\room.xmp", mapFormat::extended},
             nameCase{"room.xmp", "room.xmp", mapFormat::extended},
             nameCase{"room.mapx", "room.mapx", mapFormat::extended},
             nameCase{"room.bak", "room.bak", mapFormat::extended},
         }) {
        EXPECT_EQ(withDefaultExtension(c.given), c.saved) << c.given;
        // The format is taken from the completed name, in the order a save needs: first the
        // extension, then the format.
        EXPECT_EQ(formatForFileName(withDefaultExtension(c.given)), c.format) << c.given;
    }
}

// Counts bytes through the file layer; once `limit` is reached every write fails as on a full
// disk. The other calls fail when told to.
class failingFiles : public fileLayer {
  public:
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (written >= limit) {
            errno = ENOSPC;
            return -1;
        }
        // Near the limit only the bytes that still fit are written, and the short count is
        // returned, as a real disk may do. With a limit of 1000, a write of 4096 bytes returns
        // 1000 and the next one fails with ENOSPC. The caller therefore has to handle a short
        // write before it sees the error.
        const std::size_t n = std::min(size, limit - written);
        const ssize_t done = fileLayer::write(fd, data, n);
        // Only a positive result is added, since -1 turned into an unsigned size would wrap the
        // counter round.
        if (done > 0)
            written += static_cast<std::size_t>(done);
        return done;
    }
    // The comma expression sets errno and then yields -1, the way the system call reports an
    // error.
    int fsync(int fd) override { return failSync ? (errno = EIO, -1) : fileLayer::fsync(fd); }
    int close(int fd) override {
        if (failClose) {
            // The descriptor is really closed before the failure is reported, so the many failing
            // saves in one test do not use up descriptors.
            fileLayer::close(fd);
            errno = EIO;
            return -1;
        }
        return fileLayer::close(fd);
    }
    int rename(const char* from, const char* to) override {
        return failRename ? (errno = EXDEV, -1) : fileLayer::rename(from, to);
    }

    // The largest size there is, so by default the limit is never reached.
    std::size_t limit = static_cast<std::size_t>(-1);
    std::size_t written = 0;
    bool failSync = false;
    bool failClose = false;
    bool failRename = false;
};

class mapSaveFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/cindral-save-XXXXXX";
        dir = ::mkdtemp(pattern);
        // The service works on the fixture's own array, which is why tests can read `recent` after
        // a save and clear it between saves.
        services.recentFiles = recent;
        services.showStatus = [this](std::string_view text) { statuses.emplace_back(text); };
        // The service keeps a pointer to this member. Tests reset the layer by assigning to
        // `files`, which leaves the address unchanged.
        services.files = &files;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<mapEntity> newMap(int brushes = 1) {
        auto doc = std::make_unique<mapEntity>(nullptr);
        doc->setKey("classname", "worldspawn");
        for (int i = 0; i < brushes; ++i) {
            // The boxes stand in rows of 100, 16 apart along x and 80 along y. As each is 8 x 64,
            // none touches its neighbour. Brush 4999, for example, starts at x = 99 * 16 - 800 =
            // 784 and y = 49 * 80 - 3200 = 720.
            const int x = (i % 100) * 16 - 800;
            const int y = (i / 100) * 80 - 3200;
            doc->addChild(cuboid(x, y, 0, x + 8, y + 64, 32));
        }
        // The map has to start as modified, or a test could not see that a save clears the mark
        // and a failed one keeps it.
        doc->setModified();
        return doc;
    }

    static std::unique_ptr<entity> cuboid(int x0, int y0, int z0, int x1, int y1, int z1) {
        auto e = std::make_unique<entity>();
        brush& b = e->getBrush();
        const auto f = [](int x, int y, int z) {
            return dvec3{static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
        };
        // Each face is given by three points on its plane. Their order decides which way the plane
        // looks, so the last two points trade places between opposite sides; here the cross
        // product points into the box for all six. The top is added last and so is face 5, which
        // the test for broken brushes relies on.
        b.addFace(f(x0, 0, 0), f(x0, 1, 0), f(x0, 0, 1));
        b.addFace(f(x1, 0, 0), f(x1, 0, 1), f(x1, 1, 0));
        b.addFace(f(0, y0, 0), f(0, y0, 1), f(1, y0, 0));
        b.addFace(f(0, y1, 0), f(1, y1, 0), f(0, y1, 1));
        b.addFace(f(0, 0, z0), f(1, 0, z0), f(0, 1, z0));
        b.addFace(f(0, 0, z1), f(0, 1, z1), f(1, 0, z1));
        for (const auto& face : b.getFaces())
            face->name = "wall";
        // Building comes after the last face, since the outline of a face depends on the planes of
        // the others.
        buildBrush(b);
        return e;
    }

    // Read in binary so that comparisons are exact. A file that cannot be opened gives an empty
    // string, the same as an empty file.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted to make the
        // comparisons stable.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Stands in for the file dialog: it returns a fixed answer, with no value meaning that the
    // user cancelled, and counts in `asked` how often it was called.
    fileNameChooser choose(std::optional<std::string> name) {
        return [this, name] {
            ++asked;
            return name;
        };
    }

    fakePrompts prompts;
    failingFiles files;
    std::string dir;
    std::array<std::string, 6> recent;
    std::vector<std::string> statuses;
    saveServices services;
    int asked = 0;
};

TEST_F(mapSaveFixture, saveAsChoosesTheFormatByNameAndRemembersTheFile) {
    auto doc = newMap();
    // The name is given without an extension, so the default is added first. The document and the
    // recent files then both have to carry the completed name.
    EXPECT_EQ(saveMapAs(*doc, 0, dir + "/room", services), saveOutcome::saved);
    EXPECT_EQ(doc->getFileName(), dir + "/room.xmp");
    // The two formats are told apart by how the file starts: the extended one opens directly with
    // an entity, the game format with a comment line.
    EXPECT_EQ(contents(dir + "/room.xmp").rfind("{\n\t\"XMPcindralflags\" ", 0), 0u);
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(recent[0], dir + "/room.xmp");

    EXPECT_EQ(saveMapAs(*doc, 0, dir + "/ROOM.MAP", services), saveOutcome::saved);
    EXPECT_EQ(contents(dir + "/ROOM.MAP").substr(0, 31), "//////////////////////////////\n");
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Saved Extended MAP format", "Saved MAP format"}));
    EXPECT_EQ(recent[0], dir + "/ROOM.MAP");
    EXPECT_EQ(recent[1], dir + "/room.xmp");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(mapSaveFixture, saveAsksForANameOnlyForANewMapAndKeepsTheRecentFiles) {
    auto doc = newMap();
    EXPECT_EQ(saveMap(*doc, 0, choose(std::nullopt), services), saveOutcome::cancelled);
    EXPECT_EQ(asked, 1);
    // After a cancelled dialog the map keeps its placeholder name and its modified mark, so the
    // next save has to ask again.
    EXPECT_EQ(doc->getFileName(), "unnamed.map");
    EXPECT_TRUE(doc->isModified());

    EXPECT_EQ(saveMap(*doc, 0, choose(dir + "/first"), services), saveOutcome::saved);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc->getFileName(), dir + "/first.xmp");

    // Emptied so that an entry added by the plain save below would be seen: only saving under a
    // chosen name touches the recent files.
    recent = {};
    doc->setModified();
    EXPECT_EQ(saveMap(*doc, 0, choose("never asked"), services), saveOutcome::saved);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(recent[0], "");
    EXPECT_EQ(filesInDir(), (std::vector<std::string>{"first.xmp"}));
}

// A brush whose top face was lowered below its sides (every face flat: only the brush is not
// convex), and one whose top face has a corner lifted off its plane.
TEST_F(mapSaveFixture, brokenBrushesAskBeforeSavingAndNoWritesNothing) {
    struct brokenCase {
        const char* question;
        void (*breakTop)(winding&);
    };
    const brokenCase cases[] = {
        {"This map has at least one non convex face. It will probably not save properly. You "
         "should use Tools/Check Map to correct the problem before saving. Do you wish to save "
         "now?",
         [](winding& w) {
             for (windingPoint& p : w.points)
                 p.p[2] = 20;
         }},
        {"This map has at least one point off plane error. It will probably not save properly. "
         "You should use Tools/Check Map and the face edit mode to correct the problem before "
         "saving. Do you wish to save now?",
         [](winding& w) { w.points[2].p[2] += 5; }},
    };
    for (const brokenCase& c : cases) {
        SCOPED_TRACE(c.question);
        auto doc = newMap();
        entity* brushEntity = doc->getCurrentLayer()->getEntityList().first();
        c.breakTop(*brushEntity->getBrush().faceAt(5)->w);
        rebuildFaces(brushEntity->getBrush()); // as an edit that moves points does
        const std::string name = dir + "/broken.map";
        std::ofstream(name) << "old";

        prompts.messages.clear();
        prompts.answers = {promptAnswer::no};
        // The old content on disk and the modified mark show that declining stops the save before
        // anything is touched.
        EXPECT_EQ(saveMapAs(*doc, 0, choose(name), services), saveOutcome::declined);
        EXPECT_EQ(asked, 0); // the question comes before the file name
        ASSERT_EQ(prompts.textsWithCaption("Confirm"), (std::vector<std::string>{c.question}));
        EXPECT_EQ(contents(name), "old");
        EXPECT_TRUE(doc->isModified());

        prompts.answers = {promptAnswer::yes};
        EXPECT_EQ(saveMapAs(*doc, 0, choose(name), services), saveOutcome::saved);
        EXPECT_NE(contents(name), "old");
        // The accepted save has called the chooser once. The counter belongs to the fixture and
        // not to the loop, so it is cleared before the next case expects 0.
        asked = 0;
    }
}

TEST_F(mapSaveFixture, aSaveThatFailsPartWayLeavesTheOldFileAndSaysSo) {
    struct failure {
        const char* what;
        void (*arm)(failingFiles&);
        const char* reason;
    };
    // The two limits stop the save at different moments, at the start of the output and after
    // several chunks have gone through. The other three let all the bytes out and fail in a later
    // step. The reason is looked up as part of the system's error text.
    const failure failures[] = {
        {"disk full after 1000 bytes", [](failingFiles& f) { f.limit = 1000; },
         "No space left on device"},
        {"disk full after 1.5 MB", [](failingFiles& f) { f.limit = 1500000; },
         "No space left on device"},
        {"sync fails", [](failingFiles& f) { f.failSync = true; }, "Input/output error"},
        {"close fails", [](failingFiles& f) { f.failClose = true; }, "Input/output error"},
        {"rename fails", [](failingFiles& f) { f.failRename = true; }, "Invalid cross-device"},
    };
    auto big = newMap(5000); // about 2 MB of text: handed to the file in several chunks
    for (const failure& f : failures) {
        for (const char* name : {"level.map", "level.xmp"}) {
            SCOPED_TRACE(std::string(f.what) + ", " + name);
            const std::string path = dir + "/" + name;
            const std::string old = "{\n\"classname\" \"worldspawn\"\n}\n";
            std::ofstream(path, std::ios::binary) << old;
            // The map already has a name, so saveMap must not ask. If it did, the chooser's
            // missing answer would give `cancelled` instead of `failed`.
            big->setFileName(path);
            big->setModified();
            // A fresh object clears the byte count and the flags of the previous case, so exactly
            // one fault is armed at a time.
            files = failingFiles();
            f.arm(files);
            prompts.messages.clear();
            statuses.clear();

            EXPECT_EQ(saveMap(*big, 0, choose(std::nullopt), services), saveOutcome::failed);
            // The old file has to survive a failure at each step, so its content may be replaced
            // only by the final rename.
            EXPECT_EQ(contents(path), old);
            EXPECT_TRUE(big->isModified());
            EXPECT_TRUE(statuses.empty());
            const auto errors = prompts.textsWithCaption("Error");
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(f.reason), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
            EXPECT_EQ(filesInDir(), std::vector<std::string>{name}); // no temporary file left
            // Removed so that the next round finds a directory holding only its own file.
            fs::remove(path);
        }
    }
    files = failingFiles();
    // The same document saves once the faults are gone, so a failed attempt leaves nothing behind
    // in it. The size also confirms that the 1.5 MB limit was reached in the middle of the text.
    EXPECT_EQ(saveMap(*big, 0, choose(std::nullopt), services), saveOutcome::saved);
    EXPECT_GT(fs::file_size(big->getFileName()), 1600000u);
}

TEST_F(mapSaveFixture, failedSaveAsKeepsTheOldNameAndTheRecentFiles) {
    auto doc = newMap();
    doc->setFileName(dir + "/old.xmp");
    // Ten bytes are less than even a one-brush map needs, so the save fails while writing.
    files.limit = 10;
    EXPECT_EQ(saveMapAs(*doc, 0, dir + "/new", services), saveOutcome::failed);
    // The new name is taken over only after success; otherwise a later plain save would go to a
    // file that was never written.
    EXPECT_EQ(doc->getFileName(), dir + "/old.xmp");
    EXPECT_EQ(recent[0], "");
    // old.xmp was only a name and never a file, so an empty directory shows that the failed save
    // left no remains.
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(mapSaveFixture, aKeyTheFileCannotHoldStopsTheSaveWithAnError) {
    auto doc = newMap();
    // A quote inside a value would end the quoted string early when the map is read back, so the
    // save is refused rather than writing such a line. The error names the key so that the user
    // can find it.
    doc->setKey("message", "The \"big\" one");
    const std::string path = dir + "/quoted.map";
    std::ofstream(path) << "old";
    EXPECT_EQ(saveMapAs(*doc, 0, path, services), saveOutcome::failed);
    EXPECT_EQ(contents(path), "old");
    const auto errors = prompts.textsWithCaption("Error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"message\""), std::string::npos) << errors[0];
    EXPECT_TRUE(doc->isModified());
}

} // namespace
