#pragma once
// PAK archives: the game's container of files. A 12-byte header ("PACK", directory offset,
// directory length), the files' data, then a directory of 64-byte entries (a 56-byte
// zero-terminated name with '/' between folders, the data's position and length), all
// little-endian.
//
// Archives come from everywhere, so nothing read from one is trusted: the header, the directory
// and every entry are checked against the file's size before anything is used, and a name from an
// archive never chooses where on disk a file goes beyond its last component. Every change builds a
// complete new archive beside the old one and renames it over it, so a failure leaves the old
// archive as it was.

#include "platform/atomicFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t PAK_HEADER_SIZE = 12;
constexpr std::size_t PAK_ENTRY_SIZE = 64;
constexpr std::size_t PAK_NAME_FIELD = 56;
// The name field keeps room for its terminator.
constexpr std::size_t PAK_MAX_NAME = PAK_NAME_FIELD - 1;
// Data is copied in blocks of this size.
constexpr std::size_t PAK_COPY_BLOCK = 16384;
// The archive's current folder holds at most this many characters.
constexpr std::size_t PAK_MAX_FOLDER = 99;

struct pakEntry {
    std::string name;
    uint32_t position = 0;
    uint32_t length = 0;
};

// An archive's header and directory, checked: the directory and every entry's data lie inside the
// file.
struct pakDirectory {
    uint32_t directoryOffset = PAK_HEADER_SIZE;
    uint32_t directoryLength = 0;
    uint64_t fileSize = PAK_HEADER_SIZE;
    std::vector<pakEntry> entries;

    // The first entry called `name` ignoring case (the game reads the first of equal names), or
    // none. Names are told apart ignoring case everywhere: listing, extraction, duplicates.
    const pakEntry* find(std::string_view name) const;
    // The names held by more than one entry (ignoring case), each once as first spelt, in the
    // order they first occur.
    std::vector<std::string> duplicateNames() const;
};

// Checks the 12-byte header against the size of the file it came from. False with the reason in
// `problem` when the magic is wrong or the directory does not lie inside the file.
bool parsePakHeader(std::string_view header, uint64_t fileSize, pakDirectory& out,
                    std::string& problem);
// Reads the directory bytes (out.directoryLength of them) into out.entries, checking each entry's
// name terminator and that its data lies inside out.fileSize.
bool parsePakEntries(std::string_view directory, pakDirectory& out, std::string& problem);
// A whole archive held in memory.
bool parsePak(std::string_view bytes, pakDirectory& out, std::string& problem);

enum class pakStatus {
    ok,
    cannotOpen,       // the archive cannot be opened
    damaged,          // a size or offset of the archive does not fit the file
    cannotOpenSource, // the disk file to add cannot be opened
    badName,          // empty, ".", "..", a NUL inside, or an empty folder component
    nameTooLong,      // more than PAK_MAX_NAME characters
    alreadyThere,     // the archive already holds an entry of that name
    tooLarge,         // the new archive would pass the 2 GB the format can address
    notFound,         // no entry of that name
    readFailed,       // reading the archive or the disk file failed half way
    writeFailed,      // writing the new archive failed; the old one is untouched
    extractFailed,    // writing the extracted file failed; no partial file is left
};

struct pakResult {
    pakStatus status = pakStatus::ok;
    std::string detail; // the file or entry concerned, or the system's reason

    bool ok() const { return status == pakStatus::ok; }
};

// The message a user sees for a failed operation (caption "Cannot continue").
std::string pakMessage(const pakResult& result);

// A new, empty archive: "PACK", 12, 0. An existing file of that name is replaced.
pakResult createPak(const std::string& path, fileLayer& layer = posixFileLayer());

// Reads and checks an archive's header and directory.
pakResult readPakDirectory(const std::string& path, pakDirectory& out);

// Appends the disk file `diskFile` as `folder` + its file name; `folder` is empty (the root) or
// ends with '/'.
pakResult addFileToPak(const std::string& path, std::string_view folder,
                       const std::string& diskFile, fileLayer& layer = posixFileLayer());
// Appends the empty entry `folder` + `name` + "/dummy" that makes a folder exist in an archive.
pakResult addFolderToPak(const std::string& path, std::string_view folder, std::string_view name,
                         fileLayer& layer = posixFileLayer());

// Writes the data of the first entry called exactly `entryName` to the disk folder `diskFolder`
// (empty: the process's current directory) under the entry's last name component only, replacing
// a file of that name. Names that could leave the folder are refused.
pakResult extractFromPak(const std::string& path, std::string_view entryName,
                         const std::string& diskFolder, fileLayer& layer = posixFileLayer());

// The data of the first entry called exactly `entryName`; refused when longer than `maxSize`.
pakResult readPakEntry(const std::string& path, std::string_view entryName, std::string& data,
                       std::size_t maxSize);

// The last component of an entry name (after the last '/' or '\').
std::string_view pakFileNamePart(std::string_view entryName);
// True when `name` may be written into a disk folder: not empty, not "." or "..", no NUL, no
// separator, at most PAK_MAX_NAME characters.
bool isSafeExtractName(std::string_view name);
// True when `name` may become an entry's name: at most PAK_MAX_NAME characters, no NUL, and no
// empty, "." or ".." component.
pakStatus checkNewEntryName(std::string_view name);
