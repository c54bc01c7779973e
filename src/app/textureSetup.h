#pragma once
// Where the application meets the texture code: the folder of the shipped defaults, the texture
// settings taken from the options, and the palette loaded through the search path.

#include "textures/textureSettings.h"

#include <string>

class options;
class searchPath;

// The folder that holds the shipped "quake.pal" and default archive, with a trailing "/": the
// "assets" folder beside the running program (a build tree), or "../share/cindral" from it (an
// installation). Empty when neither holds "quake.pal". It belongs in the search path, where the
// default archive and the palette are looked for.
std::string shippedAssetsDirectory();

// The search path of a start: the empty prefix, the Quake directory, the current folder and the
// folder of the shipped defaults (where "quake.pal" is found), so the default archive
// "quake.wad" and the palette are found on a machine without the game.
void addStartupSearchDirectories(searchPath& path, const options& o);

// The texture settings of `o`: cache size, size limit, flat colour rule and the three gammas.
textureSettings textureSettingsFrom(const options& o);

// Loads the palette: the installed game's gfx/palette.lmp when the Quake directory holds one,
// otherwise "quake.pal" prefix by prefix of `path` (the gammas of `o`); the message and a grey
// palette when no prefix holds "quake.pal". Answers whether it was found.
bool applyPalette(const searchPath& path, const options& o);
