// The game's palette from an installed game: the loose file first, then the first PAK.

#include "archives/gamePalette.h"
#include "archiveTestSupport.h"
#include "archives/pakFile.h"

#include <gtest/gtest.h>

using namespace archiveTest;

namespace {

// Checks where readGamePaletteBytes looks inside a game folder and that it returns an empty string
// when it finds nothing usable. The fill bytes 0x11 and 0x22 tell which source was read.
TEST(gamePalette, looseFileFirstThenTheFirstPakIgnoringCase) {
    scratchFolder dir;
    const std::string quake = dir / "Quake";
    EXPECT_EQ(readGamePaletteBytes(""), "");
    EXPECT_EQ(readGamePaletteBytes(quake), "");

    const std::string inPak(768, '\x11');
    writeFile(quake + "/ID1/PAK0.PAK",
              makePak({{"gfx/colormap.lmp", "cm"}, {"gfx/palette.lmp", inPak}}));
    EXPECT_EQ(readGamePaletteBytes(quake), inPak);
    EXPECT_EQ(readGamePaletteBytes(quake + "/"), inPak);

    const std::string loose(768, '\x22');
    writeFile(quake + "/id1/gfx/palette.lmp", loose);
    EXPECT_EQ(readGamePaletteBytes(quake), loose);
}

TEST(gamePalette, aDamagedOrOversizedSourceGivesNothing) {
    scratchFolder dir;
    // The directory would end at byte 76 of a 12-byte file.
    writeFile(dir / "id1/pak0.pak", craftPak("PACK", 12, 64, "", {}));
    EXPECT_EQ(readGamePaletteBytes(dir.path), "");
    // One byte over the limit, so the size alone is the reason for the refusal.
    writeFile(dir / "id1/pak0.pak",
              makePak({{"gfx/palette.lmp", std::string(GAME_PALETTE_MAX_SIZE + 1, 'x')}}));
    EXPECT_EQ(readGamePaletteBytes(dir.path), "");
    // A well-formed archive without the palette also gives an empty string.
    writeFile(dir / "id1/pak0.pak", makePak({{"gfx/other.lmp", "x"}}));
    EXPECT_EQ(readGamePaletteBytes(dir.path), "");
}

} // namespace
