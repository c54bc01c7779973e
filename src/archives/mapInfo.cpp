/*
 * Gathers figures about a map: counts taken from its entities, and dates and a header summary
 * taken from the file system. gatherMapInformation ties the helpers together: the map's file name
 * leads to the level's path, the path to its date, and only an existing level to a summary. A
 * missing file becomes a text in the result, not an error.
 */
#include "archives/mapInfo.h"

#include "archives/bspSummary.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/searchPath.h"
#include "platform/userPrompts.h"

#include <sys/stat.h>

namespace {
std::string doesNotExist(const std::string& name) {
    return formatText("Does not exist (%s)", name.c_str());
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
} // namespace

fileDate formatFileDate(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024 at 9:05 gives "5/3/2024" and
    // "9:05"; only the minute is padded.
    return {formatText("%u/%u/%u", unsigned(local.tm_mday), unsigned(local.tm_mon + 1),
                       unsigned(local.tm_year + 1900)),
            formatText("%u:%.2u", unsigned(local.tm_hour), unsigned(local.tm_min))};
}

std::optional<fileDate> fileLastWrite(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return formatFileDate(st.st_mtime);
}

std::string compiledLevelPath(std::string_view mapFileName) {
    const std::size_t separator = mapFileName.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = mapFileName.rfind('.');
    // A dot counts only inside the file name: in "maps.v2/start" the dot at 4 lies before
    // nameStart 8, so nothing is cut and the result is "maps.v2/start.bsp".
    const std::size_t baseEnd =
        dot == std::string_view::npos || dot < nameStart ? mapFileName.size() : dot;
    return std::string(mapFileName.substr(0, baseEnd)) + ".bsp";
}

std::string compileOutputLevelPath(std::string_view mapFileName) {
    std::string level = compiledLevelPath(mapFileName);
    // The path ends in the four characters ".bsp", so the text goes just before them: "start.map"
    // gives "start-compile.bsp".
    level.insert(level.size() - 4, "-compile");
    return level;
}

std::string findCompiledLevel(std::string_view mapFileName) {
    std::string newest;
    struct timespec newestTime {};
    for (const std::string& candidate :
         {compileOutputLevelPath(mapFileName), compiledLevelPath(mapFileName)}) {
        // The game's tools on this system may leave the level as ".BSP" or in another case than
        // the map's name: the name as formed is tried first, then matched ignoring case.
        std::string path = isRegularFile(candidate) ? candidate : resolveExistingFile(candidate);
        struct stat st {};
        if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const struct timespec t = st.st_mtim;
        // Only a strictly newer file replaces the choice, so on equal times the compile's level,
        // tried first, wins. Nanoseconds decide between files written in the same second.
        if (newest.empty() || t.tv_sec > newestTime.tv_sec ||
            (t.tv_sec == newestTime.tv_sec && t.tv_nsec > newestTime.tv_nsec)) {
            newest = std::move(path);
            newestTime = t;
        }
    }
    return newest;
}

std::size_t countVisibleFaces(const entity& e) {
    const entityClass* cls = e.getClass();
    // An entity without a class counts as visible, which also keeps the next test from calling
    // isClosedGroup through a null pointer.
    const bool visible = !cls || cls->isVisible(e);
    if (!visible && cls->isClosedGroup(e))
        return 0;
    // A hidden entity that is not a closed group loses only its own faces; its children are still
    // judged one by one.
    std::size_t n = visible ? static_cast<std::size_t>(e.getNumFaces()) : 0;
    for (const entity* child : e.getEntityList())
        n += countVisibleFaces(*child);
    return n;
}

std::size_t countWithKeyValue(mapEntity& document, std::string_view key, std::string_view value) {
    std::size_t n = 0;
    // Null starts the search, each match is passed back to find the next one, and a null result
    // ends the loop.
    for (entity* e = document.findByKeyValue(nullptr, key, value); e;
         e = document.findByKeyValue(e, key, value))
        ++n;
    return n;
}

std::vector<std::string> findLevelExits(mapEntity& document) {
    std::vector<std::string> exits;
    for (entity* e = document.findByKeyValue(nullptr, "classname", "trigger_changelevel"); e;
         e = document.findByKeyValue(e, "classname", "trigger_changelevel"))
        if (const std::string* map = e->getKey("map"))
            exits.push_back(*map);
    return exits;
}

mapInformation gatherMapInformation(mapEntity& document) {
    mapInformation info;
    const std::string& fileName = document.getFileName();
    const std::string* message = document.getKey("message");
    info.mapName = message ? *message : "Unnamed";
    info.brushes = document.countBrushes();
    // The subtraction uses info.brushes, so the brushes must be counted first.
    info.entities = document.countEntities() - info.brushes;
    info.lights = document.countLights();
    info.faces = countVisibleFaces(document);
    info.modified = document.isModified();
    info.modifiedText = info.modified ? "True" : "False";

    if (const std::optional<fileDate> date = fileLastWrite(fileName)) {
        info.fileName = fileName;
        info.mapDate = date->date;
        info.mapTime = date->time;
    } else {
        info.fileName = doesNotExist(fileName);
    }
    info.exits = findLevelExits(document);
    info.deathmatchStarts = countWithKeyValue(document, "classname", "info_player_deathmatch");

    // The level of the editor's compile or one built by hand, whichever is newer; when there is
    // none, the name the compile would give it.
    info.bspPath = findCompiledLevel(fileName);
    if (info.bspPath.empty())
        info.bspPath = compileOutputLevelPath(fileName);
    // bspPath may be the fallback name, so the file is checked again. It keeps the plain path
    // either way, while bspName may become the "Does not exist" text.
    if (const std::optional<fileDate> date = fileLastWrite(info.bspPath)) {
        info.bspExists = true;
        info.bspName = info.bspPath;
        info.bspDate = date->date;
        info.bspTime = date->time;
        // For a damaged header this holds the one line with the reason, and bspExists stays true;
        // isBspSummary tells the cases apart.
        info.bspSummary = readBspSummary(info.bspPath);
    } else {
        info.bspName = doesNotExist(info.bspPath);
    }
    return info;
}
