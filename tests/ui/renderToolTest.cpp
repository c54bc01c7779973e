// cindral-tool render: a view of a map drawn into a PNG by the editor's drawing code.

#include "support/mapFixtures.h"
#include "tool/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the tool's render command in-process on maps written to a scratch folder, and judges it by
// its exit code, its two text streams and the PNG it leaves on disk. The fixture makes and removes
// the folder, writes maps into it and captures the streams, while pngSize reads an image's
// dimensions back without decoding pixels. The tests cover a drawn view, arguments that are
// refused, and a whole level when the corpus holds one.
struct renderFixture : ::testing::Test {
    fs::path dir;
    std::ostringstream out;
    std::ostringstream err;

    void SetUp() override {
        // The test's own name is part of the folder, so two tests of this fixture running at once
        // do not remove each other's files.
        dir =
            fs::temp_directory_path() /
            ("cindral-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::vector<std::string>& args) {
        // Both streams are emptied first, so a check after several runs sees the text of the last
        // run only.
        out.str({});
        err.str({});
        return runTool(args, out, err, runRender);
    }
    std::string writeMap(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
};

// Width and height from a PNG's header chunk; 0 x 0 when it is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& p) {
    // The 24 bytes cover the 8-byte signature, the chunk length, the chunk type at 12, the width
    // at 16 and the height at 20.
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A missing file or one shorter than 24 bytes leaves the stream failed, which ends here too.
    if (!in || !std::equal(magic, magic + 8, h) || std::string(h + 12, h + 16) != "IHDR")
        return {0, 0};
    // PNG stores numbers high byte first: 00 00 01 40 gives 256 + 64 = 320.
    auto be = [&](int at) {
        return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 |
               h[at + 3];
    };
    return {be(16), be(20)};
}

} // namespace

TEST_F(renderFixture, drawsTheViewIntoAPngOfTheAskedSize) {
    const std::string map = writeMap("room.map", "{\n\"classname\" \"worldspawn\"\n" +
                                                     cuboidText(0, 0, 0, 256, 256, 16) +
                                                     cuboidText(0, 0, 0, 16, 256, 128) + "}\n");
    const fs::path png = dir / "side.png";
    ASSERT_EQ(run({"render", map, "--view", "side", "--size", "320x200", "--mode", "2", "--out",
                   png.string()}),
              0)
        << err.str();
    EXPECT_EQ(pngSize(png), (std::pair<uint32_t, uint32_t>{320, 200}));
    EXPECT_EQ(out.str(), png.string() + ": 320x200\n");
}

TEST_F(renderFixture, refusesBadArguments) {
    const std::string map = writeMap("a.map", "{\n\"classname\" \"worldspawn\"\n}\n");
    const std::string png = (dir / "a.png").string();
    // Exit code 2 stands for arguments that cannot be used, 1 for a file that cannot be read or
    // written.
    EXPECT_EQ(run({"render", map, "--out", png}), 2) << "no view";
    EXPECT_EQ(run({"render", map, "--view", "diagonal", "--out", png}), 2);
    EXPECT_EQ(run({"render", map, "--view", "top", "--size", "0x10", "--out", png}), 2);
    EXPECT_EQ(run({"render", map, "--view", "top", "--size", "100", "--out", png}), 2);
    EXPECT_EQ(run({"render", map, "--view", "top", "--mode", "4", "--out", png}), 2);
    EXPECT_EQ(run({"render", (dir / "missing.map").string(), "--view", "top", "--out", png}), 1);
    EXPECT_FALSE(fs::exists(png));
    EXPECT_EQ(
        run({"render", map, "--view", "top", "--out", (dir / "no" / "such" / "dir.png").string()}),
        1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
}

TEST_F(renderFixture, rendersEveryViewOfACorpusMap) {
    const fs::path corpus = fs::path(CINDRAL_CORPUS_DIR) / "maps" / "e1m1.map";
    if (!fs::exists(corpus))
        GTEST_SKIP() << "corpus map " << corpus << " not found";
    for (const char* view : {"top", "side", "front"}) {
        const fs::path png = dir / (std::string(view) + ".png");
        ASSERT_EQ(
            run({"render", corpus.string(), "--view", view, "--mode", "1", "--out", png.string()}),
            0)
            << err.str();
        // No size was passed, so this is the default one.
        EXPECT_EQ(pngSize(png), (std::pair<uint32_t, uint32_t>{1600, 1000})) << view;
        EXPECT_GT(fs::file_size(png), 20000u) << view << ": a level is more than a grid";
    }
}
