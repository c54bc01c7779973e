// The shipped defaults made at build time: the palette, the default archive, and the sample map
// whose every face finds its texture there.

#include "app/options.h"
#include "app/resources.h"
#include "app/textureSetup.h"
#include "platform/searchPath.h"
#include "support/fakePrompts.h"
#include "textures/wadFile.h"
#include "tool/commands.h"
#include "wadFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <regex>
#include <set>

using namespace fixtures;

namespace {

// File names are appended to this directly, so the configured directory has to end in a slash.
const std::string shipped = CINDRAL_SHIPPED_DIR;

// canonical() resolves links and dots, so two spellings of one directory compare equal; it throws
// if either doesn't exist.
TEST(shippedAssets, areFoundBesideTheProgram) {
    EXPECT_EQ(std::filesystem::canonical(shippedAssetsDirectory()),
              std::filesystem::canonical(shipped));
}

TEST(shippedAssets, thePaletteHas256DifferentColoursInOurTextLayout) {
    const std::string text = readFile(shipped + "quake.pal");
    ASSERT_GT(text.size(), BINARY_PALETTE_SIZE);
    const palette p = parsePalette(text, {});
    // A set drops repeats, so it reaches 256 only if no two colours are equal. That uniqueness
    // lets a colour search return the very index a pixel started with.
    std::set<std::tuple<int, int, int>> colours;
    for (const paletteEntry& e : p.entries)
        colours.insert({e.red, e.green, e.blue});
    EXPECT_EQ(colours.size(), PALETTE_COLOURS);
    EXPECT_EQ(p[0], (paletteEntry{0, 0, 0, 1}));
    EXPECT_EQ(p[15], (paletteEntry{255, 255, 255, 1}));
}

TEST(shippedAssets, theArchiveHoldsTheTexturesAMapperBlocksOutWith) {
    wadFile archive;
    ASSERT_TRUE(archive.openArchive(shipped + "quake.wad")) << archive.openError();
    EXPECT_GE(archive.textureCount(), 30u);
    for (const char* name :
         {"brick1", "stone1", "metal1", "wood1", "floor1", "sky1", "*water1", "*lava1", "*slime1",
          "trigger", "clip", "skip", "hint", "origin", "+0button", "+1button", "door1", "light1"})
        EXPECT_TRUE(archive.hasTexture(name)) << name;
    const palette colours = parsePalette(readFile(shipped + "quake.pal"), {});
    const std::string file = readFile(shipped + "quake.wad");
    for (texture* t : archive.textures()) {
        SCOPED_TRACE(t->name);
        EXPECT_TRUE(t->lumpReadable);
        // Multiples of 16 can be halved for the smaller mip levels without a remainder: 16, 8, 4,
        // 2.
        EXPECT_EQ(t->width % 16, 0);
        EXPECT_EQ(t->height % 16, 0);
        EXPECT_NE(t->pixels(), unloadablePattern());
        // The mip levels are those our writer derives with the shipped palette.
        std::vector<uint8_t> level0;
        // The whole lump is rebuilt from its largest level and compared byte for byte, so the
        // archive has to be made again whenever the writer or the shipped palette changes.
        ASSERT_TRUE(t->archivePixels(level0));
        EXPECT_EQ(file.substr(t->entry.offset, t->entry.diskSize),
                  buildMiptexLump(t->name, t->width, t->height, level0.data(), colours));
    }
    texture* off = archive.findTexture("+0button");
    EXPECT_EQ(archive.animFrame(off, 1)->name, "+1button");
}

TEST(shippedAssets, everyFaceOfTheSampleMapFindsItsTexture) {
    const std::string map = std::string(CINDRAL_ASSETS_DIR) + "/sample.map";
    if (!std::filesystem::exists(map))
        GTEST_SKIP() << "no sample map at " << map;
    // Independently of the reader: every texture name the map uses is in the archive.
    wadFile archive;
    ASSERT_TRUE(archive.openArchive(shipped + "quake.wad"));
    const std::string text = readFile(map);
    // Matches from a closing parenthesis over the texture name to five numbers. The parentheses
    // between a face's points don't match, because only three numbers follow them before the next
    // one closes.
    const std::regex faceLine(
        R"(\)\s+(\S+)\s+-?[0-9.]+\s+-?[0-9.]+\s+-?[0-9.]+\s+-?[0-9.]+\s+-?[0-9.]+)");
    std::size_t faces = 0;
    // Counts the faces in the loop header, for comparison with the number the tool reports from
    // its own reading.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), faceLine);
         it != std::sregex_iterator(); ++it, ++faces)
        EXPECT_TRUE(archive.hasTexture((*it)[1].str())) << (*it)[1].str();
    EXPECT_GT(faces, 0u);

    std::ostringstream out, err;
    ASSERT_EQ(runTool({"info", map}, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // The line break is part of the search, so "faces: 12" can't be satisfied by "faces: 120".
    EXPECT_NE(out.str().find("faces: " + std::to_string(faces) + "\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("unknown textures: 0\n"), std::string::npos) << out.str();
}

} // namespace

namespace {

TEST(shippedAssets, aFirstStartFindsTheDefaultArchiveAndThePalette) {
    fakePrompts prompts;
    const options defaults;
    applicationResources resources;
    addStartupSearchDirectories(resources.getSearchPath(), defaults);
    // The empty prefix comes first, so a name is tried as it stands, and the shipped directory
    // comes last, so any other place that has the file wins over it.
    EXPECT_EQ(resources.getSearchPath().prefixes().front(), "");
    EXPECT_EQ(std::filesystem::canonical(resources.getSearchPath().prefixes().back()),
              std::filesystem::canonical(shipped));

    const palette before = gamePalette();
    EXPECT_TRUE(applyPalette(resources.getSearchPath(), defaults));
    EXPECT_EQ(gamePalette(), parsePalette(readFile(shipped + "quake.pal"), {}));
    setGamePalette(before);

    // Has to come before loadDefaults(): the capacity of the archive opened there is checked
    // against these settings below.
    resources.setTextureSettings(textureSettingsFrom(defaults));
    resources.loadDefaults(defaults.defaultWad, {});
    // The streamed text is evaluated only if the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text;
    auto* wad = dynamic_cast<wadFile*>(resources.defaultWadFile());
    ASSERT_NE(wad, nullptr);
    EXPECT_GE(wad->textureCount(), 30u);
    EXPECT_EQ(wad->fileName(), "quake.wad");
    EXPECT_EQ(wad->capacity(), textureSettingsFrom(defaults).textureCacheSize);
}

} // namespace

namespace {

TEST(shippedAssets, anInstalledGamesPaletteComesFirst) {
    fakePrompts prompts;
    // The process id keeps test programs running at the same time out of each other's directory.
    const std::filesystem::path game =
        std::filesystem::temp_directory_path() / ("cindral-game-" + std::to_string(::getpid()));
    std::filesystem::create_directories(game / "id1" / "gfx");
    std::string bytes(BINARY_PALETTE_SIZE, '\0');
    // The cast keeps the low 8 bits: byte 37 is 259 and becomes 3. The colours differ from the
    // shipped ones, so the result shows which file was used.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before applyPalette() looks for it.
    std::ofstream(game / "id1" / "gfx" / "palette.lmp", std::ios::binary) << bytes;

    options o;
    o.quakeDirectory = game.string();
    applicationResources resources;
    addStartupSearchDirectories(resources.getSearchPath(), o);
    const palette before = gamePalette();
    EXPECT_TRUE(applyPalette(resources.getSearchPath(), o));
    // Found as id1/gfx/palette.lmp below the configured game directory, ahead of the quake.pal
    // shipped with the program.
    EXPECT_EQ(gamePalette(), parsePalette(bytes, {}));
    setGamePalette(before);
    EXPECT_TRUE(prompts.messages.empty());
    // Reached even if a check above fails, since EXPECT, unlike ASSERT, doesn't leave the test.
    std::filesystem::remove_all(game);
}

} // namespace
