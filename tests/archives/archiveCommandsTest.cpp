// cindral-tool pak, bsp and info --density --memory, end to end through the command dispatch.

#include "archiveTestSupport.h"
#include "support/mapFixtures.h"
#include "tool/commands.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace archiveTest;

namespace {

// Drives the tool's commands in process through runTool and compares exit status, output and error
// text. Archives written by the tool are checked with unpackPak, while archives it must read are
// crafted in the test or taken from the corpus. The first test is one sequence on a single
// archive, so its expected offsets depend on the steps before them. Each test has its own scratch
// folder, removed with the fixture.
class archiveCommands : public ::testing::Test {
  protected:
    // Both streams are emptied first, so after a call they hold the text of that command alone.
    int run(const toolArgs& args) {
        out.str({});
        err.str({});
        return runTool(args, out, err);
    }
    scratchFolder dir;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(archiveCommands, pakMadeByTheToolReadsBackWithAnIndependentReader) {
    const std::string pak = dir / "game.pak";
    writeFile(dir / "a.txt", std::string(100, 'a'));
    writeFile(dir / "b.txt", std::string(50, 'b'));
    ASSERT_EQ(run({"pak", "create", pak}), 0) << err.str();
    EXPECT_EQ(readFile(pak).size(), 12u);
    ASSERT_EQ(run({"pak", "add", pak, dir / "a.txt"}), 0) << err.str();
    // 12 bytes of header, 100 of data and one 64-byte directory record.
    EXPECT_EQ(readFile(pak).size(), 176u);
    ASSERT_EQ(run({"pak", "add", pak, dir / "b.txt"}), 0) << err.str();
    ASSERT_EQ(run({"pak", "mkdir", pak, "maps"}), 0) << err.str();
    writeFile(dir / "e1m1.bsp", "level");
    ASSERT_EQ(run({"pak", "add", pak, dir / "e1m1.bsp", "--folder", "maps"}), 0) << err.str();

    // Data lies end to end from offset 12: a.txt fills 12..111 and b.txt 112..161. The empty
    // maps/dummy, left by mkdir, takes no room, so e1m1.bsp starts at 162 as well. Its 5 bytes end
    // at 167, where the directory of 4 * 64 = 256 bytes begins.
    const unpackedPak p = unpackPak(readFile(pak));
    EXPECT_EQ(p.magic, "PACK");
    ASSERT_EQ(p.entries.size(), 4u);
    EXPECT_EQ(p.entries[0].name, "a.txt");
    EXPECT_EQ(p.entries[0].position, 12u);
    EXPECT_EQ(p.entries[1].name, "b.txt");
    EXPECT_EQ(p.entries[1].position, 112u);
    EXPECT_EQ(p.entries[2].name, "maps/dummy");
    EXPECT_EQ(p.entries[2].position, 162u);
    EXPECT_EQ(p.entries[2].length, 0u);
    EXPECT_EQ(p.entries[3].name, "maps/e1m1.bsp");
    EXPECT_EQ(p.data[3], "level");
    EXPECT_EQ(p.directoryOffset, 167u);
    EXPECT_EQ(p.directoryLength, 256u);

    // Without --all one folder level is shown, subfolders before files, and ../ heads the listing
    // of a subfolder. With --all the lines give position, length and full name in directory order.
    ASSERT_EQ(run({"pak", "list", pak}), 0);
    EXPECT_EQ(out.str(), "maps/\na.txt\nb.txt\n");
    ASSERT_EQ(run({"pak", "list", pak, "maps"}), 0);
    EXPECT_EQ(out.str(), "../\ndummy\ne1m1.bsp\n");
    ASSERT_EQ(run({"pak", "list", pak, "--all"}), 0);
    EXPECT_EQ(out.str(), "12 100 a.txt\n112 50 b.txt\n162 0 maps/dummy\n162 5 maps/e1m1.bsp\n");

    std::filesystem::create_directory(dir / "out");
    // The folder has a trailing slash here and none in the add above; both forms must name the
    // same folder.
    ASSERT_EQ(run({"pak", "extract", pak, "e1m1.bsp", "--folder", "maps/", "--to", dir / "out"}), 0)
        << err.str();
    EXPECT_EQ(readFile(dir / "out/e1m1.bsp"), "level");

    // Refusals: status 1 and the message, the archive unchanged.
    const std::string before = readFile(pak);
    EXPECT_EQ(run({"pak", "add", pak, dir / "a.txt"}), 1);
    EXPECT_EQ(err.str(), "Cannot continue: The pak file already holds a.txt (the game would go on "
                         "reading the first one)\n");
    EXPECT_EQ(run({"pak", "add", pak, dir / "none.txt"}), 1);
    EXPECT_EQ(err.str(), "Cannot continue: Cannot find file\n");
    EXPECT_EQ(run({"pak", "extract", pak, "none.txt", "--to", dir / "out"}), 1);
    EXPECT_EQ(readFile(pak), before);
    // Status 2 is for a command line that cannot be carried out, here a missing archive name and
    // an unknown subcommand; a command that ran and failed gives 1.
    EXPECT_EQ(run({"pak", "list"}), 2);
    EXPECT_EQ(run({"pak", "frobnicate", pak}), 2);
}

// A name holding control characters is printed with them escaped: one entry, one line, however
// the archive's maker spelt it.
TEST_F(archiveCommands, namesWithControlCharactersAreListedEscaped) {
    const std::string pak = dir / "odd.pak";
    writeFile(pak, makePak({{"maps/two\nlines.bsp", "a"},
                            {"tab\tname\x7f.txt", "b"},
                            {"dir\rname/x.txt", "c"}}));
    ASSERT_EQ(run({"pak", "list", pak, "--all"}), 0) << err.str();
    // The doubled backslash is one printed backslash, so the newline comes out as the four
    // characters \x0a.
    EXPECT_EQ(out.str(), "12 1 maps/two\\x0alines.bsp\n13 1 tab\\x09name\\x7f.txt\n"
                         "14 1 dir\\x0dname/x.txt\n");
    ASSERT_EQ(run({"pak", "list", pak}), 0) << err.str();
    EXPECT_EQ(out.str(), "maps/\ndir\\x0dname/\ntab\\x09name\\x7f.txt\n");
    ASSERT_EQ(run({"pak", "list", pak, "maps"}), 0) << err.str();
    EXPECT_EQ(out.str(), "../\ntwo\\x0alines.bsp\n");
}

// The header promises a 64-byte directory at offset 12, which would end at 76, but the file stops
// after its 12 header bytes. Reading and writing commands must both refuse it, and the final
// folder check shows that no extracted or temporary file was left behind.
TEST_F(archiveCommands, hostilePakIsRefusedByEveryCommand) {
    const std::string pak = dir / "evil.pak";
    writeFile(pak, craftPak("PACK", 12, 64, "", {}));
    for (const toolArgs& args : {toolArgs{"pak", "list", pak}, toolArgs{"pak", "extract", pak, "x"},
                                 toolArgs{"pak", "mkdir", pak, "maps"}}) {
        EXPECT_EQ(run(args), 1) << args[1];
        EXPECT_NE(err.str().find("Damaged pak file: "), std::string::npos) << err.str();
    }
    EXPECT_EQ(folderContents(dir.path), std::vector<std::string>{"evil.pak"});
}

TEST_F(archiveCommands, corpusPakListsAndExtractsByteIdenticalFiles) {
    const std::string pak = std::string(CINDRAL_CORPUS_DIR) + "/pak/id1_pak0.pak";
    if (!std::filesystem::exists(pak))
        GTEST_SKIP() << "no corpus archive " << pak;
    ASSERT_EQ(run({"pak", "list", pak}), 0) << err.str();
    EXPECT_EQ(out.str(), "id1_pak0_loose_file.txt\nid1_pak0_1.txt\nid1_pak0_2.txt\n");
    // The expected bytes come from the test's own reader; indexes 1 and 2 rely on the archive's
    // record order.
    const unpackedPak p = unpackPak(readFile(pak));
    ASSERT_EQ(run({"pak", "extract", pak, "id1_pak0_1.txt", "id1_pak0_2.txt", "--to", dir.path}), 0)
        << err.str();
    EXPECT_EQ(readFile(dir / "id1_pak0_1.txt"), p.data[1]);
    EXPECT_EQ(readFile(dir / "id1_pak0_2.txt"), p.data[2]);
}

TEST_F(archiveCommands, bspPrintsTheSummaryLines) {
    std::string bsp;
    put32(bsp, 29);
    // The header is 4 + 15 * 8 = 124 bytes. All lumps start right behind it and only lump 7, the
    // faces, has a length, so 1124 bytes is the smallest file that holds it. At 20 bytes a face,
    // 1000 bytes make 50 faces.
    for (int i = 0; i < 15; ++i) {
        put32(bsp, 124);
        put32(bsp, i == 7 ? 1000 : 0);
    }
    bsp.resize(1124, '\0');
    writeFile(dir / "gen.bsp", bsp);
    ASSERT_EQ(run({"bsp", dir / "gen.bsp"}), 0) << err.str();
    std::istringstream lines(out.str());
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got[0], "BSP Version: 29");
    EXPECT_EQ(got[8], "   50 faces, ( 1000 bytes)");

    EXPECT_EQ(run({"bsp", dir / "missing.bsp"}), 1);
    EXPECT_EQ(err.str(), "Could not open bsp file for read\n");
    EXPECT_EQ(run({"bsp"}), 2);

    // The corpus part comes last so that the checks above still run where the corpus is absent.
    const std::string corpus = std::string(CINDRAL_CORPUS_DIR) + "/bsp/q1_detail_fence2.bsp";
    if (!std::filesystem::exists(corpus))
        GTEST_SKIP() << "no corpus level " << corpus;
    ASSERT_EQ(run({"bsp", corpus}), 0);
    EXPECT_NE(out.str().find("   26 faces, (  520 bytes)\n"), std::string::npos) << out.str();
}

TEST_F(archiveCommands, infoShowsDensityAndMemory) {
    const std::string map = dir / "room.map";
    writeFile(map, "{\n\"classname\" \"worldspawn\"\n" + cuboidText(0, 0, 0, 64, 64, 64) +
                       "}\n{\n\"classname\" \"light\"\n\"origin\" \"1000 1000 1000\"\n}\n");
    ASSERT_EQ(run({"info", map, "--density", "--memory"}), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("bounds: 0 0 0 to 1008 1008 1008\n"), std::string::npos) << text;
    EXPECT_NE(text.find("density XY: max 1\n"), std::string::npos) << text;
    // The row printed last, just before the XZ heading, is the one with the smallest y: the cube
    // at 0..64 lies in the first cell, which spans 0..126.
    EXPECT_NE(text.find("\n      1     0     0     0     0     0     0     0\ndensity XZ"),
              std::string::npos)
        << text;
    // One brush in a cell of 126 x 126 with open depth: 1 * 512 / (1.96875 * 1.96875 * 1999998 /
    // 64) = 0.004227.
    EXPECT_NE(text.find("density: 0.004227 brushes per 64*64*64 units\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("memory: Unnamed - structures: "), std::string::npos) << text;
    EXPECT_NE(text.find(", lightmaps: 0, windings: 504\n"), std::string::npos) << text;
    EXPECT_NE(text.find("memory: Total - textures: 0, extra OpenGl memory: 0\n"), std::string::npos)
        << text;

    ASSERT_EQ(run({"info", map}), 0);
    EXPECT_EQ(out.str().find("density"), std::string::npos);
}

} // namespace
