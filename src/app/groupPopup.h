#pragma once
// The toolbar's group popup as data: the recent group files, "Another...", the files of the
// groups directory (every .xmp, then every .map) and the recent map files, each item with its
// command id and the path it inserts. The items keep their paths, so a choice inserts the file
// that was shown even when the folder has changed since.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace groupIds {
inline constexpr uint16_t recentGroup0 = 10000; // to 10007
inline constexpr uint16_t recentFile0 = 10100;  // to 10105
inline constexpr uint16_t directoryFile0 = 10200;
inline constexpr uint16_t another = 51717;
} // namespace groupIds

struct groupPopupItem {
    uint16_t id = 0;
    std::string text;
    std::string path;
};

struct groupPopupContents {
    std::vector<groupPopupItem> recentGroups;
    std::vector<groupPopupItem> directory; // empty: the submenu shows a greyed "(Empty)"
    std::vector<groupPopupItem> previousFiles;
};

// The folder the "Groups Directory" option names: "~" is the home folder, a relative folder is
// taken from `currentFolder`; empty when the option is empty.
std::string groupsFolder(const std::string& option, const std::string& currentFolder);

// The group files of a folder: the names ending in ".xmp", then those ending in ".map" (any case),
// each set in name order. None when the folder cannot be read.
std::vector<std::string> groupFolderFiles(const std::string& folder);

groupPopupContents buildGroupPopup(std::span<const std::string> recentGroups,
                                   const std::string& folder,
                                   std::span<const std::string> recentFiles);
