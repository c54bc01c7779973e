/*
 * Turns two recent lists and one folder into the three item lists of a popup, numbering the items
 * as it goes. The option text becomes a path in groupsFolder, groupFolderFiles lists the names
 * found there, and buildGroupPopup joins each name to the folder again for the item's path.
 * Nothing is kept between calls, so each build reads the folder afresh.
 */
#include "app/groupPopup.h"

#include "document/entity.h"
#include "platform/searchPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The strict comparison leaves out a file named just ".xmp", which has no name before the suffix.
bool endsWithIgnoringCase(const std::string& name, std::string_view suffix) {
    return name.size() > suffix.size() &&
           equalsIgnoringCase(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

} // namespace

std::string groupsFolder(const std::string& option, const std::string& currentFolder) {
    if (option.empty())
        return {};
    const std::filesystem::path folder(expandHomeFolder(option));
    if (folder.is_absolute())
        return folder.string();
    return (std::filesystem::path(currentFolder) / folder).lexically_normal().string();
}

std::vector<std::string> groupFolderFiles(const std::string& folder) {
    std::vector<std::string> xmp;
    std::vector<std::string> map;
    if (folder.empty())
        return {};
    // With an error code the iterator does not throw: a missing folder sets it and the loop never
    // starts.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const std::string name = it->path().filename().string();
        if (endsWithIgnoringCase(name, ".xmp"))
            xmp.push_back(name);
        else if (endsWithIgnoringCase(name, ".map"))
            map.push_back(name);
    }
    // Directory order is unspecified, hence the sort; it compares bytes, so "B.xmp" comes before
    // "a.xmp".
    std::sort(xmp.begin(), xmp.end());
    std::sort(map.begin(), map.end());
    xmp.insert(xmp.end(), map.begin(), map.end());
    return xmp;
}

groupPopupContents buildGroupPopup(std::span<const std::string> recentGroups,
                                   const std::string& folder,
                                   std::span<const std::string> recentFiles) {
    groupPopupContents out;
    // The id follows the position in the list, so an empty entry leaves a gap: entry 2 is 10002
    // even when entry 1 is empty.
    for (std::size_t i = 0; i < recentGroups.size() && i < 8; ++i)
        if (!recentGroups[i].empty())
            out.recentGroups.push_back({static_cast<uint16_t>(groupIds::recentGroup0 + i),
                                        recentGroups[i], recentGroups[i]});
    uint16_t n = 0;
    for (const std::string& name : groupFolderFiles(folder)) {
        // Command ids are 16 bits wide; a folder beyond that many files shows its first ones.
        if (groupIds::directoryFile0 + n == 0xFFFF)
            break;
        out.directory.push_back({static_cast<uint16_t>(groupIds::directoryFile0 + n++), name,
                                 (std::filesystem::path(folder) / name).string()});
    }
    for (std::size_t i = 0; i < recentFiles.size() && i < 6; ++i)
        if (!recentFiles[i].empty())
            out.previousFiles.push_back(
                {static_cast<uint16_t>(groupIds::recentFile0 + i), recentFiles[i], recentFiles[i]});
    return out;
}
