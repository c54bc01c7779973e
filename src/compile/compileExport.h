#pragma once
// What is written to disk around a compile. The map is exported for the tools beside the
// document as NAME-compile.map, never over the mapper's own file: with "Save only visible" the
// export drops hidden content, and the document itself is saved only when the mapper says so.
// "autoback.xmp" keeps the whole map in the editor's format. After the tools the compiled level
// goes into the game's maps folder under the map's own name.

#include "document/mapWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class mapEntity;

// The files of one compile, all absolute.
struct compilePaths {
    std::string folder;     // the document's folder; the tools run there
    std::string mapName;    // the document's name without folder and extension
    std::string exportFile; // folder/NAME-compile.map, what qbsp reads
    std::string basePath;   // folder/NAME-compile

    // What qbsp writes (the tools use lower-case extensions).
    std::string levelFile() const { return basePath + ".bsp"; }
    std::string portalFile() const { return basePath + ".prt"; }
    std::string pointFile() const { return basePath + ".pts"; }
};

// The paths for a document saved as `documentFile` (a relative name is taken from the current
// folder, as the document's own saves take it).
compilePaths compilePathsFor(const std::string& documentFile);

// The backup written before every compile, in the current folder.
inline constexpr const char* COMPILE_BACKUP_FILE = "autoback.xmp";

struct compileExportResult {
    bool exported = false;   // the export is in place; the compile may start
    std::string backupError; // why the backup was not written (the compile goes on without it)
};

// Writes the export with the compile flags (the writer takes "Save only visible" from them),
// then the backup; both through the safe save, so a failure leaves the old files. An export
// that cannot be written is reported to the user ("Cannot continue", naming the file) and no
// compile may start. Neither write is a save of the document: its modified flag stays as it was.
compileExportResult exportForCompile(mapEntity& document, const compilePaths& paths, uint16_t flags,
                                     const mapWriteSettings& settings,
                                     const std::string& backupFile = COMPILE_BACKUP_FILE,
                                     fileLayer& layer = posixFileLayer());

// The game's maps folder: <Quake directory>/id1/maps ("~" is the home folder).
std::string gameMapsFolder(const std::string& quakeDirectory);

// Whether `quakeDirectory` ("~" is the home folder) is an existing Quake directory: one that
// holds the game's "id1" folder.
bool isQuakeDirectory(const std::string& quakeDirectory);

// Copies the level file and the leak's point file into the game's maps folder as NAME.bsp and
// NAME.pts, making the maps folder inside id1 when it is missing. Nothing is made or copied when
// the Quake directory is not one ("Quake directory not found: ..."): a machine without the game
// must not get a game folder of ours. A missing source is skipped; each problem comes back as an
// overview line.
std::vector<std::string> copyToGameMaps(const compilePaths& paths,
                                        const std::string& quakeDirectory);
