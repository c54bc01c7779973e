#pragma once
// Group files: a map file inserted into another map (every layer of the file becomes a new layer
// of the map) and the selection saved as a map file of its own. The recently inserted group
// files are remembered for the File menu.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class mapEntity;
struct mapWriteSettings;

// Reads a map file into a new document the way the editor opens files (openMapFile); none, after
// its message, when the file cannot be read.
using mapReaderFunction =
    std::function<std::unique_ptr<mapEntity>(const std::string& path, uint32_t readFlags)>;

// Inserts the map file `fileName`: each of its layers, renamed "<name> (<fileName>)", is appended
// to the document's own list (one undo step); the map's classes are resolved again and the
// file's archives that the map lacks are added to it. The name goes first into `recentGroups`.
// False when the file cannot be read (nothing changes).
bool insertGroup(mapEntity& document, const std::string& fileName, const mapReaderFunction& read,
                 std::span<std::string> recentGroups);

// The recent group files: every entry equal to `name` ignoring case goes, the rest move down one
// place (the last drops out) and `name` comes first. Names longer than a stored entry can be
// (511 characters) are not remembered.
void rememberGroup(std::span<std::string> recentGroups, const std::string& name);

// Writes copies of the selected entities as a map of their own: in the .map format when the name
// ends in ".map" (any case), otherwise in the extended format, ".xmp" appended when the name has
// no extension. "Select some brushes first" when nothing is selected; the writer's reason, and
// the old file kept, when the file cannot be written.
bool saveGroup(mapEntity& document, const std::string& fileName, const mapWriteSettings& settings);

// The name a group is saved under: ".xmp" appended when the file name has no extension.
std::string groupFileName(const std::string& chosen);
