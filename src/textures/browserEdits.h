#pragma once
// The texture browser's edits of its main archive, with the questions and refusals the user
// sees: insert a PCX as a new texture, alter a texture from a PCX of the same size, export one
// as a PCX, rename one, remove one. Each goes through the archive's safe rewrite (a failed write
// leaves the file and the textures as they were) and refuses the placeholder archive, which has
// no file.

#include <string>
#include <string_view>

class texture;
class textureCache;
class wadFile;

// Why a name cannot be a texture name of `archive` (empty when it can): a name must be 1 to 15
// characters without blanks, quotes or control characters (a map holding them cannot be written
// back), and the archive must not hold another texture of that name (a second texture of one
// name could never be found by it). `renaming` is the texture that would take the name.
std::string textureNameProblem(const textureCache& archive, std::string_view name,
                               const texture* renaming = nullptr);

// "Insert": the PCX at `path` becomes a new texture named after the file, appended to the
// archive. None (after the message) when the file is not a 256-colour PCX, the name is refused
// or the archive cannot be written.
texture* insertPcxTexture(wadFile& archive, const std::string& path);

// "Alter": new pixels for `t` from the PCX at `path`, which must have t's size.
bool alterTextureFromPcx(wadFile& archive, texture& t, const std::string& path);

// "Export": the file name proposed for `t` ("NAME.pcx"; "/" and "\" in the name become "_", so
// the file lands in the folder chosen), and the export itself.
std::string exportFileName(const texture& t);
bool exportTextureToPcx(const texture& t, const std::string& path);

// "Name...": renames `t`. An empty name does nothing (the dialog's Cancel); a refused name is
// reported.
bool renameTextureChecked(wadFile& archive, texture& t, std::string_view newName);

// "Remove": asks "Are you sure?"; on Yes removes `t` from the archive, makes the first texture
// current and empties the recent list.
bool removeTextureAsked(wadFile& archive, texture& t);
