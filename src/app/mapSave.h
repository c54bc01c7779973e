#pragma once
// File/Save and File/Save As without their dialogs: the question asked before saving a map with
// broken brushes, the format chosen by the file name, the safe write, the status text and the
// recent files. The window layer supplies the file name (its save dialog) and shows the status
// text on the document's views.

#include "document/mapWriter.h"
#include "platform/atomicFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class mapEntity;

// The name of a new document, which Save turns into Save As.
inline constexpr std::string_view NEW_DOCUMENT_NAME = "unnamed.map";

// The file dialogs' filter of maps (Open, Save As).
inline constexpr std::string_view MAP_FILE_FILTERS =
    "Extended Maps (*.xmp)|*.xmp|Quake Maps (*.map)|*.map|All Maps|*.map;*.xmp|";

// Status texts shown after a successful save.
inline constexpr std::string_view SAVED_EXTENDED_STATUS = "Saved Extended MAP format";
inline constexpr std::string_view SAVED_MAP_STATUS = "Saved MAP format";

// Puts `path` first among the recent files. A path already listed (same text) moves up from
// where it was; otherwise every entry moves down one and the last is dropped.
void addRecentFile(std::span<std::string> entries, const std::string& path);

// Runs the map check over the whole document and asks before saving a map that has a non convex
// face or a point off its plane (whichever comes first). True when saving may go on.
bool confirmSaveChecks(mapEntity& document);

enum class mapFormat { extended, game };
// A name ending in ".map" (any case) is the game's format; anything else the extended one.
mapFormat formatForFileName(std::string_view name);
// `name` with ".xmp" appended when its file name has no extension (the part from its last dot is
// shorter than two characters).
std::string withDefaultExtension(std::string name);

// What a save needs from the application.
struct saveServices {
    mapWriteSettings settings;                        // from the options record
    std::span<std::string> recentFiles;               // the options' previousFiles
    std::function<void(std::string_view)> showStatus; // the status line of the document's views
    fileLayer* files = nullptr;                       // none: the real file system
};

// Asks for the file name (the save dialog); none when the user cancelled.
using fileNameChooser = std::function<std::optional<std::string>()>;

enum class saveOutcome {
    saved,
    declined,  // the user chose not to save a map with broken brushes
    cancelled, // no file name was chosen
    failed,    // reported to the user; the old file is unchanged and the map still modified
};

// Save As: the check, then a name from `chooseName` (".xmp" added when it has no extension),
// then the document is written in the format its name selects and takes the name; the name goes
// first among the recent files.
saveOutcome saveMapAs(mapEntity& document, uint32_t writeFlags, const fileNameChooser& chooseName,
                      const saveServices& services);
// Save As with a name already chosen.
saveOutcome saveMapAs(mapEntity& document, uint32_t writeFlags, const std::string& name,
                      const saveServices& services);
// Save: Save As for a new document, otherwise the check and the write under the document's own
// name (the recent files do not change).
saveOutcome saveMap(mapEntity& document, uint32_t writeFlags, const fileNameChooser& chooseName,
                    const saveServices& services);
