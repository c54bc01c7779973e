/*
 * Holds the state behind a two-sided file browser, one side showing a disk folder and the other a
 * folder inside a pak archive, and carries out the user's commands on them. The open archive, its
 * current folder and the disk folder are kept between calls; the archive's directory is not, and
 * fill reads it afresh each time. Commands pass their pakResult to report, which shows a message
 * on failure and yields the bool they return. Archive folders are plain name prefixes ending in a
 * separator, with the empty string as the root, and both listing and navigation rely on that form.
 */
#include "archives/pakTool.h"

#include "document/entity.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Names in an archive are told apart ignoring case, in the listing as in extraction and the
// duplicate checks: "MAPS/e1m2.bsp" is listed in "maps/" and extracted from there.
bool contains(const std::vector<std::string>& list, std::string_view text) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return equalsIgnoringCase(item, text); });
}

// A text equal to the prefix counts as starting with it.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}
} // namespace

pakFolderListing listPakFolder(const pakDirectory& dir, std::string_view folder) {
    pakFolderListing out;
    if (!folder.empty())
        out.folders.emplace_back("..");
    for (const pakEntry& e : dir.entries) {
        const std::string_view name = e.name;
        const std::size_t separator = name.find_last_of("/\\");
        // The separator stays with the folder part, so "maps/e1m1.bsp" splits into "maps/" and
        // "e1m1.bsp" and can be compared directly with `folder`. A name without one belongs to the
        // root.
        const std::size_t split = separator == std::string_view::npos ? 0 : separator + 1;
        const std::string_view folderPart = name.substr(0, split);
        const std::string_view filePart = name.substr(split);
        if (equalsIgnoringCase(folderPart, folder)) {
            if (!filePart.empty() && !contains(out.files, filePart))
                out.files.emplace_back(filePart);
        } else if (startsWithIgnoringCase(name, folder)) {
            // An entry deeper down contributes just the next folder on its path: from "maps/",
            // "maps/old/a.bsp" lists "old". The separator ending `folder` keeps "maps2/x" from
            // matching. Dot components are left out because openPakFolder takes ".." as the way
            // up.
            const std::string_view rest = name.substr(folder.size());
            const std::string_view component = rest.substr(0, rest.find_first_of("/\\"));
            if (!component.empty() && component != "." && component != ".." &&
                !contains(out.folders, component))
                out.folders.emplace_back(component);
        }
    }
    return out;
}

std::string pakFolderUp(std::string_view folder) {
    if (folder.empty())
        return {};
    // "maps/old/" loses its last character and is then cut after the previous separator, giving
    // "maps/"; "maps/" has none left and gives the root.
    folder.remove_suffix(1); // the separator that ends every folder but the root
    const std::size_t separator = folder.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string()
                                               : std::string(folder.substr(0, separator + 1));
}

diskFolderListing listDiskFolder(const std::string& folder) {
    diskFolderListing out;
    std::error_code ec;
    const fs::path path = folder.empty() ? fs::path(".") : fs::path(folder);
    // The system's own entries for this folder and its parent come first, as a file dialog shows
    // them.
    out.folders = {".", ".."};
    // The error_code overloads report failure without throwing: a folder that cannot be read gives
    // just the two dot entries. typeError is separate so that one entry whose type cannot be
    // determined is listed as a file and does not end the loop.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        (isFolder ? out.folders : out.files).push_back(it->path().filename().string());
    }
    // Sorting starts after the first two elements to keep "." and ".." on top.
    std::sort(out.folders.begin() + 2, out.folders.end());
    std::sort(out.files.begin(), out.files.end());
    return out;
}

pakTool::pakTool(std::string diskFolder, fileLayer& layer)
    : disk(std::move(diskFolder)), layer(layer) {
    std::error_code ec;
    if (disk.empty())
        disk = fs::current_path(ec).string();
}

bool pakTool::report(const pakResult& r) const {
    if (r.ok())
        return true;
    prompts().messageBox("Cannot continue", pakMessage(r), promptButtons::ok, promptIcon::stop);
    return false;
}

std::string pakTool::diskPath(const std::string& name) const {
    // With std::filesystem an absolute `name` replaces the disk folder instead of being appended
    // to it.
    return (fs::path(disk) / name).string();
}

bool pakTool::createNew(const std::string& path) {
    if (!report(createPak(path, layer)))
        return false;
    return open(path);
}

bool pakTool::open(const std::string& path) {
    // The tool writes through to the archive, so it must be writable as well as readable.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return report({pakStatus::cannotOpen, path});
    ::close(fd);
    pakDirectory dir;
    if (!report(readPakDirectory(path, dir)))
        return false;
    // Set only after every check has passed, so a failed open leaves the previous archive and its
    // folder current. A new archive starts at its root.
    archive = path;
    folder.clear();
    return true;
}

// The disk lists are filled first and are returned even when no archive is open or it can no
// longer be read; in the latter case the reason goes into the warnings without a message box.
pakTool::lists pakTool::fill() const {
    lists out;
    diskFolderListing onDisk = listDiskFolder(disk);
    out.diskFolders = std::move(onDisk.folders);
    out.diskFiles = std::move(onDisk.files);
    if (archive.empty())
        return out;
    pakDirectory dir;
    if (const pakResult r = readPakDirectory(archive, dir); !r.ok()) {
        out.warnings.push_back(pakMessage(r));
        return out;
    }
    pakFolderListing inPak = listPakFolder(dir, folder);
    out.pakFolders = std::move(inPak.folders);
    out.pakFiles = std::move(inPak.files);
    for (const std::string& name : dir.duplicateNames())
        out.warnings.push_back("The pak file holds " + name +
                               " more than once; the game reads the first one");
    return out;
}

bool pakTool::addFile(const std::string& diskFileName) {
    if (archive.empty() || diskFileName.empty())
        return false;
    return report(addFileToPak(archive, folder, diskPath(diskFileName), layer));
}

bool pakTool::createDirectory(const std::string& name) {
    if (archive.empty() || name.empty())
        return false;
    // The cut is only a first limit: checkNewEntryName still holds the whole entry name, with
    // folder and "/dummy", to PAK_MAX_NAME, and a longer one is reported to the user.
    return report(addFolderToPak(archive, folder, name.substr(0, PAK_MAX_FOLDER), layer));
}

bool pakTool::extract(const std::string& listedName) {
    if (archive.empty() || listedName.empty())
        return false;
    const pakResult r = extractFromPak(archive, folder + listedName, disk, layer);
    // A name that is no longer in the archive (changed behind the tool's back) does nothing.
    return r.status == pakStatus::notFound ? false : report(r);
}

void pakTool::openPakFolder(const std::string& listedName) {
    if (listedName == "..") {
        folder = pakFolderUp(folder);
        return;
    }
    // The 1 stands for the separator added below: in a folder of 50 characters a name of 48 just
    // fits at 99, and one of 49 is ignored. Whether the archive has such a folder is not checked.
    if (listedName.empty() || folder.size() + listedName.size() + 1 > PAK_MAX_FOLDER)
        return;
    folder += listedName + "/";
}

void pakTool::openDiskFolder(const std::string& listedName) {
    std::error_code ec;
    // Resolving the path turns ".." into the real parent, so `disk` does not pile up dot
    // components. If that fails or the target is no folder, the current one stays.
    const fs::path target = fs::weakly_canonical(fs::path(disk) / listedName, ec);
    if (!ec && fs::is_directory(target, ec))
        disk = target.string();
}
