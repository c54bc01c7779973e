#pragma once
// The game's own palette, found in an installed game: "gfx/palette.lmp" under the Quake
// directory's id1 folder, as a loose file or inside id1/pak0.pak. The palette reader decides
// whether the bytes are a palette; this only finds them.

#include <cstddef>
#include <string>
#include <string_view>

// Larger than any palette file: a bigger "palette" is not read into memory at all.
constexpr std::size_t GAME_PALETTE_MAX_SIZE = 65536;

// The bytes of gfx/palette.lmp from `quakeDirectory` ("~/" allowed) + "/id1/", the loose file
// first and then id1/pak0.pak, folder and file names matched ignoring case; empty when neither
// holds it (or the directory is not set).
std::string readGamePaletteBytes(std::string_view quakeDirectory);
