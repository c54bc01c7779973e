// What is written around a compile: the paths of its files, the export beside the document (never
// over it), the backup, the copy into the game's folder, and the log's header.

#include "compile/compileExport.h"
#include "compile/compileLog.h"
#include "compileTestFolder.h"
#include "document/mapEntity.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The path functions are pinned on one example. The document's extension is cut off, "-compile" is
// added, and each tool's file is that base plus its own extension, so "/maps/e1m1.xmp" leads to
// "/maps/e1m1-compile.bsp" and not to "/maps/e1m1.bsp".
TEST(compilePaths, theExportLiesBesideTheDocumentUnderItsOwnName) {
    const compilePaths p = compilePathsFor("/maps/e1m1.xmp");
    EXPECT_EQ(p.folder, "/maps");
    EXPECT_EQ(p.mapName, "e1m1");
    EXPECT_EQ(p.exportFile, "/maps/e1m1-compile.map");
    EXPECT_EQ(p.basePath, "/maps/e1m1-compile");
    EXPECT_EQ(p.levelFile(), "/maps/e1m1-compile.bsp");
    EXPECT_EQ(p.portalFile(), "/maps/e1m1-compile.prt");
    EXPECT_EQ(p.pointFile(), "/maps/e1m1-compile.pts");

    // A document that is itself a .map file is not overwritten either; dots stay in the name.
    EXPECT_EQ(compilePathsFor("/maps/E1M1.MAP").exportFile, "/maps/E1M1-compile.map");
    // Only the last extension is cut, so "dm.v2.map" keeps "dm.v2" as its map name. The level's
    // extension has to be appended: replacing the one in "dm.v2-compile" would give "dm.bsp".
    const compilePaths dotted = compilePathsFor("/maps/dm.v2.map");
    EXPECT_EQ(dotted.mapName, "dm.v2");
    EXPECT_EQ(dotted.levelFile(), "/maps/dm.v2-compile.bsp");

    // A document without a folder (a new one) is taken from the current folder.
    EXPECT_EQ(compilePathsFor("unnamed.map").folder, fs::current_path().string());
}

// A worldspawn with two layers nested inside its braces, one cuboid in each. The texture names
// "floor" and "secret" are the marks the tests search for, and only the second layer carries
// "XMPstate" "1", which the visible-only export is expected to leave out.
const std::string LAYERED =
    "{\n\"classname\" \"worldspawn\"\n"
    "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"shown\"\n" +
    cuboidText(0, 0, 0, 64, 64, 16, "floor") +
    "}\n{\n\"classname\" \"layer\"\n\"XMPentityname\" \"off\"\n\"XMPstate\" \"1\"\n" +
    cuboidText(0, 0, 64, 64, 64, 80, "secret") + "}\n}\n";

// Each test gets the layered document, named level.map in a folder of its own, and the compile
// paths that follow from that name. Nothing has been exported yet when a test begins.
class compileExportTest : public ::testing::Test {
  protected:
    // An ASSERT that fails here keeps the test body from running, so the tests may use document
    // without checking it again.
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        document = readMapText(LAYERED, resources).document;
        ASSERT_TRUE(document);
        document->setFileName(folder / "level.map");
        // The file on disk holds text that no writing of the document would produce, so an export
        // that went to the document's own path would show at once.
        writeWholeFile(folder / "level.map", "the mapper's own file");
        // The paths are taken from the document's name, so this has to follow setFileName. The
        // export becomes level-compile.map beside level.map.
        paths = compilePathsFor(document->getFileName());
    }

    compileTestFolder folder;
    fakeResources resources;
    fakePrompts prompts;
    // Declared after resources and so destroyed before them, since members go in reverse order.
    // The document was read with those resources.
    std::unique_ptr<mapEntity> document;
    compilePaths paths;
};

// One call writes two files by different rules: the flag filters the export, while the backup
// stays complete, so hidden brushes are not lost with it.
TEST_F(compileExportTest, onlyVisibleGoesIntoTheExportAndEverythingIntoTheBackup) {
    const compileExportResult r = exportForCompile(*document, paths, compileFlag::saveOnlyVisible,
                                                   mapWriteSettings{}, folder / "autoback.xmp");
    ASSERT_TRUE(r.exported);
    EXPECT_EQ(r.backupError, "");
    EXPECT_EQ(readWholeFile(folder / "level.map"), "the mapper's own file");
    const std::string exported = readWholeFile(paths.exportFile);
    // The blanks around the name match a texture standing as a word of its own in a brush face,
    // not a part of some longer text.
    EXPECT_NE(exported.find(" floor "), std::string::npos);
    EXPECT_EQ(exported.find(" secret "), std::string::npos);
    const std::string backup = readWholeFile(folder / "autoback.xmp");
    EXPECT_NE(backup.find(" secret "), std::string::npos);
    EXPECT_NE(backup.find("\"XMPversion\""), std::string::npos);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(compileExportTest, theExportIsNoSaveOfTheDocument) {
    // Both states are needed: with true alone an export that sets the flag would pass, and with
    // false alone one that clears it would.
    for (bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        if (modified)
            document->setModified();
        else
            document->clearModified();
        ASSERT_TRUE(
            exportForCompile(*document, paths, 0, mapWriteSettings{}, folder / "autoback.xmp")
                .exported);
        // Closing the map must still ask about unsaved changes.
        EXPECT_EQ(document->isModified(), modified);
        // If the export left its own name in the document, the next save would go to
        // level-compile.map instead of the mapper's file.
        EXPECT_EQ(document->getFileName(), folder / "level.map");
    }
}

TEST_F(compileExportTest, anExportThatCannotBeWrittenStopsTheCompile) {
    // The folder "missing" does not exist and compilePathsFor does not create it, so opening the
    // export for writing has to fail.
    paths = compilePathsFor(folder / "missing/level.map");
    document->setModified();
    const compileExportResult r =
        exportForCompile(*document, paths, 0, mapWriteSettings{}, folder / "autoback.xmp");
    EXPECT_FALSE(r.exported);
    // This is an ASSERT because the next line reads messages[0], which must exist.
    ASSERT_EQ(prompts.countCaption("Cannot continue"), 1u);
    EXPECT_NE(prompts.messages[0].text.find(paths.exportFile), std::string::npos);
    EXPECT_TRUE(document->isModified());
    // A failed export leaves no backup either, although the backup's own folder is there and could
    // be written to.
    EXPECT_FALSE(fs::exists(folder / "autoback.xmp"));
}

// The two failures are reported differently. A failed export prompts and stops the compile, while
// a failed backup only fills backupError and leaves it to the caller to show it.
TEST_F(compileExportTest, aBackupThatCannotBeWrittenLetsTheCompileGoOn) {
    const compileExportResult r =
        exportForCompile(*document, paths, 0, mapWriteSettings{}, folder / "missing/autoback.xmp");
    EXPECT_TRUE(r.exported);
    EXPECT_NE(r.backupError, "");
    EXPECT_TRUE(prompts.messages.empty());
}

// The maps folder is the Quake directory plus "/id1/maps". The function only builds the path and
// does not ask whether the folder exists, as "/games/quake" need not be on this machine.
TEST(gameMapsFolder, isUnderTheQuakeDirectoryWithTheHomeFolderExpanded) {
    EXPECT_EQ(gameMapsFolder("/games/quake"), "/games/quake/id1/maps");
    const char* home = std::getenv("HOME");
    // The expected path is built from HOME, so this half is skipped where HOME is unset or not an
    // absolute path.
    if (home && home[0] == '/') {
        EXPECT_EQ(gameMapsFolder("~/quake"), std::string(home) + "/quake/id1/maps");
    }
}

// The result is the list of lines to show the user, so an empty list means there was nothing to
// report. It does not prove that a level was copied, as the last case shows.
TEST(copyToGameMaps, withoutAQuakeDirectoryNothingIsCopied) {
    compileTestFolder folder;
    const compilePaths p = compilePathsFor(folder / "e1m1.map");
    // The level is there, so the missing Quake directory is the only reason left for not copying.
    writeWholeFile(p.levelFile(), "level");
    EXPECT_EQ(copyToGameMaps(p, ""),
              (std::vector<std::string>{
                  "No Quake directory is set in the options: the level was not copied"}));
    // A folder that holds no game gets nothing.
    EXPECT_EQ(copyToGameMaps(p, folder / "quake"),
              (std::vector<std::string>{"Quake directory not found: " + (folder / "quake")}));
    // The refused call must not have created the very folder it reported as missing.
    EXPECT_FALSE(fs::exists(folder / "quake"));
    // A missing level is skipped without a word; the maps folder is made all the same.
    fs::create_directories(folder / "quake/id1");
    // With id1 in place the folder now passes as a game, and the removed level is the only thing
    // that differs from a normal copy.
    fs::remove(p.levelFile());
    EXPECT_TRUE(copyToGameMaps(p, folder / "quake").empty());
    EXPECT_TRUE(fs::is_directory(folder / "quake/id1/maps"));
}

TEST(compileLog, systemNamesAndProcessorDescriptions) {
    using namespace processorArchitecture;
    // Each row gives an architecture, a processor level and the two texts expected for them. The
    // level is read differently for each system: Alpha prints it as it is, while PPC maps it, so 3
    // becomes 603, 6 becomes 603+ and 20 becomes 620. A level outside a mapping is named in the
    // text, and the bare architecture 9 in the last row is treated like unknown.
    const struct {
        uint32_t architecture, level;
        const char* system;
        const char* processor;
    } cases[] = {
        {intel, 3, "Intel based system", "386... That was risky"},
        {intel, 4, "Intel based system", "486"},
        {intel, 5, "Intel based system", "Pentium/586"},
        {intel, 6, "Intel based system", "Pentium Pro/686"},
        {intel, 15, "Intel based system", "Unknown Intel processor level: 15"},
        {mips, 4, "MIPS system", "Implementation 4"},
        {alpha, 21164, "Alpha system", "Version 21164"},
        {ppc, 1, "PPC system", "Version 601"},
        {ppc, 3, "PPC system", "Version 603"},
        {ppc, 4, "PPC system", "Version 604"},
        {ppc, 6, "PPC system", "Version 603+"},
        {ppc, 9, "PPC system", "Version 604+"},
        {ppc, 20, "PPC system", "Version 620"},
        {ppc, 7, "PPC system", "Unknown PPC version, 7"},
        {unknown, 2, "Unknown system", "Unknown processor version, 2"},
        {9, 6, "Unknown system", "Unknown processor version, 6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(systemName(c.architecture), c.system) << c.architecture << " " << c.level;
        EXPECT_EQ(processorDescription(c.architecture, c.level), c.processor)
            << c.architecture << " " << c.level;
    }
}

// The header has one section for each of the four programs. A stage whose run flag is off gets
// "Not executed" and nothing else, even when parameters are stored for it.
TEST(compileLog, theHeaderDescribesTheRequest) {
    using namespace compileFlag;
    compileSettings s;
    // runGame is left out on purpose while quakeParams is set below, so "-width 640" must not
    // appear in the first header.
    s.flags = runQbsp | noFill | onlyEntities | qbspVerbose | runLight | extraSampling | runVis |
              visVerbose | saveOnlyVisible;
    s.visLevel = 2;
    s.lightParams = "-soft";
    s.visParams = "-level 4";
    s.quakeParams = "-width 640";
    // The system is passed in rather than asked for, which keeps the expected text the same on
    // every machine.
    const systemDescription mips{processorArchitecture::mips, 4};
    EXPECT_EQ(compileLogHeader(s, "/m/e1m1-compile", mips),
              "---   Compiler overview output\n"
              "---   Generated by Cindral version 1.01\n"
              "Run on a MIPS system, Implementation 4\n"
              "Source: /m/e1m1-compile\n\n"
              "Saved only visible\n"
              "* QBSP *\n"
              "No filling performed, only updates entities, Verbose output\n"
              "* LIGHT *\n"
              "Extra sampling\n"
              "Extra params: -soft\n"
              "* VIS *\n"
              "Verbose output\n"
              "Vis level: 2\n"
              "Extra params: -level 4\n"
              "* QUAKE *\n"
              "Not executed\n"
              "\n\n\n");
    // Now only the game runs. The parameters for light and vis are still set but no longer show,
    // and the log text is the header followed by each list line with a line break.
    s.flags = runGame;
    EXPECT_EQ(compileLogText(s, "/m/x-compile", {"Quake launched"}, mips),
              "---   Compiler overview output\n"
              "---   Generated by Cindral version 1.01\n"
              "Run on a MIPS system, Implementation 4\n"
              "Source: /m/x-compile\n\n"
              "* QBSP *\nNot executed\n"
              "* LIGHT *\nNot executed\n"
              "* VIS *\nNot executed\n"
              "* QUAKE *\nExtra params: -width 640\n"
              "\n\n\nQuake launched\n");
}

// The processor differs from machine to machine, so only what holds for every x86 build is
// checked. Elsewhere the test merely proves that the call compiles and returns.
TEST(compileLog, thisMachineIsDescribed) {
    const systemDescription d = currentSystem();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(d.architecture, processorArchitecture::intel);
    EXPECT_NE(d.level, 0u);
#else
    (void)d;
#endif
}

} // namespace
