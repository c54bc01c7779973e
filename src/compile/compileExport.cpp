/*
 * Derives the paths of a compile from the document's name, writes the export and the backup before
 * the tools run, and copies the results into the game's folder afterwards. The export and the copy
 * must be given the same paths, since the tools' output is looked for beside the export under its
 * base name. A failed export is shown to the user and stops the compile, while backup and copy
 * problems are handed back as text for the caller to show.
 */
#include "compile/compileExport.h"

#include "document/mapEntity.h"
#include "platform/searchPath.h"
#include "platform/userPrompts.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Copies `from` over `to` through the safe save. False with `error` when it cannot.
bool copyFile(const std::string& from, const std::string& to, std::string& error) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream bytes;
    // The source is read whole before the target is touched. An empty source sets the fail bit of
    // `bytes` but not the bad bit of `in`, so it is copied as an empty file.
    bytes << in.rdbuf();
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return writeFileAtomically(to, bytes.str(), error);
}

} // namespace

compilePaths compilePathsFor(const std::string& documentFile) {
    std::error_code ec;
    fs::path file = fs::absolute(fs::path(documentFile), ec);
    if (ec)
        file = fs::path(documentFile);
    compilePaths p;
    p.folder = file.parent_path().string();
    // Only the last extension goes: "/maps/e1.v2.map" gives the map name "e1.v2" and the export
    // "/maps/e1.v2-compile.map".
    p.mapName = file.stem().string();
    p.basePath = (file.parent_path() / (p.mapName + "-compile")).string();
    p.exportFile = p.basePath + ".map";
    return p;
}

compileExportResult exportForCompile(mapEntity& document, const compilePaths& paths, uint16_t flags,
                                     const mapWriteSettings& settings,
                                     const std::string& backupFile, fileLayer& layer) {
    compileExportResult result;
    std::string error;
    if (!writeMapFile(document, paths.exportFile, settings, flags, error, layer)) {
        prompts().messageBox("Cannot continue",
                             formatText("Cannot write the map for the compile to %s: %s",
                                        paths.exportFile.c_str(), error.c_str()),
                             promptButtons::ok, promptIcon::stop);
        return result;
    }
    result.exported = true;
    // A separate error text, because from here on the result stays exported whatever happens to
    // the backup.
    std::string backupError;
    if (!writeXmpFile(document, backupFile, settings, backupError, layer))
        result.backupError = backupError;
    return result;
}

std::string gameMapsFolder(const std::string& quakeDirectory) {
    return (fs::path(expandHomeFolder(quakeDirectory)) / "id1" / "maps").string();
}

bool isQuakeDirectory(const std::string& quakeDirectory) {
    std::error_code ec;
    // Emptiness is tested first, since an empty path joined with "id1" would look in the current
    // folder.
    return !quakeDirectory.empty() &&
           fs::is_directory(fs::path(expandHomeFolder(quakeDirectory)) / "id1", ec);
}

std::vector<std::string> copyToGameMaps(const compilePaths& paths,
                                        const std::string& quakeDirectory) {
    std::vector<std::string> problems;
    if (quakeDirectory.empty()) {
        problems.push_back("No Quake directory is set in the options: the level was not copied");
        return problems;
    }
    if (!isQuakeDirectory(quakeDirectory)) {
        problems.push_back("Quake directory not found: " + expandHomeFolder(quakeDirectory));
        return problems;
    }
    const std::string folder = gameMapsFolder(quakeDirectory);
    std::error_code ec;
    // Makes just the last folder of the path, which is enough because "id1" was found above; a
    // maps folder that already exists is no error.
    fs::create_directory(folder, ec);
    if (ec) {
        problems.push_back("Cannot create the folder " + folder + ": " + ec.message());
        return problems;
    }
    const std::pair<std::string, std::string> copies[] = {
        {paths.levelFile(), ".bsp"},
        {paths.pointFile(), ".pts"},
    };
    // Each file is handled on its own, so a failed level copy does not keep the point file back.
    for (const auto& [from, extension] : copies) {
        if (!fs::exists(from, ec))
            continue;
        const std::string to = (fs::path(folder) / (paths.mapName + extension)).string();
        std::string error;
        if (!copyFile(from, to, error))
            problems.push_back("Cannot copy " + from + " to " + to + ": " + error);
    }
    return problems;
}
