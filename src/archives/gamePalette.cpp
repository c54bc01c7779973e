/*
 * Looks for the palette under the game folder, first as a loose file and then as a pak entry, and
 * returns its bytes unparsed.
 */
#include "archives/gamePalette.h"

#include "archives/binaryFile.h"
#include "archives/pakFile.h"
#include "platform/searchPath.h"

std::string readGamePaletteBytes(std::string_view quakeDirectory) {
    if (quakeDirectory.empty())
        return {};
    std::string folder = expandHomeFolder(quakeDirectory);
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';

    const std::string loose = resolveExistingFile(folder + "id1/gfx/palette.lmp");
    if (!loose.empty()) {
        binaryFile file;
        std::string bytes;
        // A loose file that fails any of these steps is passed over and the pak is tried. The size
        // is tested before readAt allocates a buffer of that size.
        if (file.open(loose) && file.size() <= GAME_PALETTE_MAX_SIZE &&
            file.readAt(0, static_cast<std::size_t>(file.size()), bytes))
            return bytes;
    }

    const std::string pak = resolveExistingFile(folder + "id1/pak0.pak");
    if (pak.empty())
        return {};
    std::string bytes;
    if (!readPakEntry(pak, "gfx/palette.lmp", bytes, GAME_PALETTE_MAX_SIZE).ok())
        return {};
    return bytes;
}
