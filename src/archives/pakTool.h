#pragma once
// The Pak tool without its window: an open archive browsed folder by folder next to a folder on
// disk, with the operations its buttons run (add a disk file, create a folder, extract a file)
// and the four lists it shows. The dialog calls these and shows the lists; cindral-tool pak calls
// the same.

#include "archives/pakFile.h"

#include <string>
#include <string_view>
#include <vector>

// What the archive panes show for one folder of an archive.
struct pakFolderListing {
    std::vector<std::string> folders; // ".." first when the folder is not the root
    std::vector<std::string> files;   // name and extension only, each name once
};

// The archive's entries as seen from `folder` (empty: the root; otherwise it ends with '/'):
// entries whose folder part equals it (ignoring case) are its files; for deeper entries the next
// folder component below it is a subfolder, listed once. Components that cannot be entered ("",
// ".", "..") are not listed, so a hostile name never shows up as a way out.
pakFolderListing listPakFolder(const pakDirectory& dir, std::string_view folder);

// The folder above `folder`: cut after the previous '/' or '\', or the root.
std::string pakFolderUp(std::string_view folder);

// What the disk panes show for one folder: subfolders and files, each sorted by name.
struct diskFolderListing {
    std::vector<std::string> folders; // includes ".." (and ".") as the system lists them
    std::vector<std::string> files;
};
diskFolderListing listDiskFolder(const std::string& folder);

// The Pak tool's state (one per open tool): the archive, its current folder and the disk folder.
// Failures are shown through prompts() with the caption "Cannot continue" and leave everything as
// it was.
class pakTool {
  public:
    // `diskFolder`: where disk files are listed, added from and extracted to; empty means the
    // process's current directory.
    explicit pakTool(std::string diskFolder = {}, fileLayer& layer = posixFileLayer());

    // Tools / Pak / New: creates an empty archive (replacing a file of that name) and opens it.
    bool createNew(const std::string& path);
    // Tools / Pak / Tool: opens an archive that can be read and written and whose directory is
    // sound.
    bool open(const std::string& path);
    bool isOpen() const { return !archive.empty(); }

    // The four lists, filled again from the disk and the archive.
    struct lists {
        std::vector<std::string> diskFolders; // 160
        std::vector<std::string> diskFiles;   // 102
        std::vector<std::string> pakFolders;  // 161
        std::vector<std::string> pakFiles;    // 104
        std::vector<std::string> warnings;    // duplicate names, or why the archive cannot be read
    };
    lists fill() const;

    // "->": adds the disk file (a name in the disk folder) to the archive's current folder.
    bool addFile(const std::string& diskFileName);
    // "Create Directory": an empty text does nothing.
    bool createDirectory(const std::string& name);
    // "<-": extracts the listed file of the current folder into the disk folder.
    bool extract(const std::string& listedName);
    // Double click in the archive's folder list: ".." goes up, any other name goes into it.
    void openPakFolder(const std::string& listedName);
    // Double click in the disk folder list.
    void openDiskFolder(const std::string& listedName);

    const std::string& archivePath() const { return archive; }
    const std::string& pakFolder() const { return folder; }
    void setPakFolder(std::string f) { folder = std::move(f); }
    const std::string& diskFolder() const { return disk; }

  private:
    bool report(const pakResult& r) const;
    std::string diskPath(const std::string& name) const;

    std::string archive;
    std::string folder;
    std::string disk;
    fileLayer& layer;
};
