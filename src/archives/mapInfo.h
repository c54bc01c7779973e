#pragma once
// The numbers and texts of the map information: counts from the document, the dates of the map
// file and of the compiled level the game's tools leave beside it, the level exits, and the
// compiled level's header summary.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class entity;
class mapEntity;

// A file's last write as shown: date "%u/%u/%u" (day, month, year with all its digits) and time
// "%u:%.2u" (hour, minute), in local time.
struct fileDate {
    std::string date;
    std::string time;
};
fileDate formatFileDate(std::time_t when);
// The last write of a regular file, or none when there is no such file.
std::optional<fileDate> fileLastWrite(const std::string& path);

// The compiled level's name for a map file: its folder and base name with the extension ".bsp".
std::string compiledLevelPath(std::string_view mapFileName);
// Where the editor's compile leaves the level: the folder and base name with "-compile.bsp"
// (the compile exports NAME-compile.map beside the map, and qbsp names the level after it).
std::string compileOutputLevelPath(std::string_view mapFileName);
// The compiled level of a map: the newer of the compile's level and a level built by hand beside
// the map (each also found in another case); empty when there is neither.
std::string findCompiledLevel(std::string_view mapFileName);

// Faces of the visible entities: an entity that is not visible adds nothing, and a closed group
// that is not visible hides its whole subtree.
std::size_t countVisibleFaces(const entity& e);
// The entities, the document included, that have the key `key` with the value `value`, both
// ignoring case.
std::size_t countWithKeyValue(mapEntity& document, std::string_view key, std::string_view value);
// The "map" values of the trigger_changelevel entities, in walk order.
std::vector<std::string> findLevelExits(mapEntity& document);

struct mapInformation {
    std::string fileName; // the file name, or "Does not exist (%s)"
    std::string mapName;  // the worldspawn's "message", or "Unnamed"
    std::size_t brushes = 0;
    std::size_t entities = 0; // every entity minus the brushes
    std::size_t lights = 0;
    std::size_t deathmatchStarts = 0;
    std::size_t faces = 0;
    bool modified = false;
    std::string modifiedText; // "True" or "False"
    std::string mapDate;      // empty when the map file does not exist
    std::string mapTime;
    std::string bspName;    // the compiled level's path, or "Does not exist (%s)"
    bool bspExists = false; // enables "More>>>"
    std::string bspPath;
    std::string bspDate;
    std::string bspTime;
    std::vector<std::string> exits;
    std::vector<std::string> bspSummary; // filled when the compiled level exists
};

mapInformation gatherMapInformation(mapEntity& document);
