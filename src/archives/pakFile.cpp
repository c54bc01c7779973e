/*
 * Reads, checks, extends and extracts from pak archives. Each operation on an existing archive
 * goes through openChecked, which validates the header before using it to locate the directory,
 * and then validates the entries. Adding a file or a folder ends in appendEntry, which writes a
 * whole new archive in order: header, old data, new data, old directory, new entry. Results travel
 * as a pakResult, whose status pakMessage turns into the text for the user. Output goes through an
 * atomicFile and takes effect at commit, so an early return before it abandons the change.
 */
#include "archives/pakFile.h"

#include "document/entity.h"

#include "archives/binaryFile.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>

namespace {
// Offsets and lengths are read back as signed 32-bit numbers, so a larger value would come back
// negative and be refused by parsePakHeader.
constexpr uint64_t PAK_MAX_OFFSET = std::numeric_limits<int32_t>::max();

bool failWith(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
}

pakResult result(pakStatus status, std::string detail = {}) {
    return {status, std::move(detail)};
}

// Opens and checks an archive; the file stays open for the data copies that follow.
pakResult openChecked(const std::string& path, binaryFile& file, pakDirectory& out) {
    if (!file.open(path))
        return result(pakStatus::cannotOpen, path + ": " + file.error());
    std::string header;
    if (file.size() < PAK_HEADER_SIZE || !file.readAt(0, PAK_HEADER_SIZE, header))
        return result(pakStatus::damaged, path + ": shorter than the 12-byte pak header");
    std::string problem;
    // The order matters: the header check fills in the directory's offset and length and the file
    // size, which the read below and parsePakEntries depend on.
    if (!parsePakHeader(header, file.size(), out, problem))
        return result(pakStatus::damaged, path + ": " + problem);
    std::string directory;
    if (!file.readAt(out.directoryOffset, out.directoryLength, directory))
        return result(pakStatus::readFailed, path + ": " + file.error());
    if (!parsePakEntries(directory, out, problem))
        return result(pakStatus::damaged, path + ": " + problem);
    return {};
}

// Copies `count` bytes from `offset` of `from` to `to` in blocks.
pakResult copyBlocks(binaryFile& from, const std::string& fromName, uint64_t offset, uint64_t count,
                     atomicFile& to) {
    std::string block;
    while (count > 0) {
        // The last block is whatever remains: 40000 bytes go as 16384, 16384 and 7232. A count of
        // 0 copies nothing and succeeds.
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(count, PAK_COPY_BLOCK));
        if (!from.readAt(offset, n, block))
            return result(pakStatus::readFailed, fromName + ": " + from.error());
        // Reading and writing failures keep separate statuses because extractFromPak treats them
        // differently.
        if (!to.write(block))
            return result(pakStatus::writeFailed, to.error());
        offset += n;
        count -= n;
    }
    return {};
}

// Builds the 64 bytes of one directory entry: the name padded with zeros to 56, then two 4-byte
// numbers. The name must already have passed checkNewEntryName, since resize would cut a longer
// one and a name of exactly 56 bytes would have no terminator.
std::string entryRecord(std::string_view name, uint32_t position, uint32_t length) {
    std::string record(name);
    record.resize(PAK_NAME_FIELD, '\0');
    appendLittle32(record, position);
    appendLittle32(record, length);
    return record;
}

// Builds the archive with one more entry: `source` (or nothing, for a folder's dummy entry) under
// `name`. The old data and directory are copied as they are, the new data goes where the old
// directory began and the directory follows it, so the archive only grows by the new data and one
// entry.
pakResult appendEntry(const std::string& path, const std::string& name, binaryFile* source,
                      const std::string& sourceName, fileLayer& layer) {
    // The name is checked before the archive is opened, so a bad one costs no disk access to it.
    const pakStatus nameStatus = checkNewEntryName(name);
    if (nameStatus != pakStatus::ok)
        return result(nameStatus, name);
    binaryFile archive;
    pakDirectory dir;
    if (pakResult r = openChecked(path, archive, dir); !r.ok())
        return r;
    // find ignores case, so "MAPS/a.bsp" is refused when "maps/a.bsp" exists; a second entry would
    // be hidden behind the first in every lookup.
    if (dir.find(name))
        return result(pakStatus::alreadyThere, name);

    const uint64_t added = source ? source->size() : 0;
    // Data of an entry that lies after the directory would be cut off by writing the new data
    // where the directory was; such an archive keeps all its bytes and grows at its end instead.
    uint64_t dataEnd = dir.directoryOffset;
    // An entry counts as soon as its data reaches past the start of the directory. With the
    // directory at 100 and an entry of 20 bytes at 164, the data ends at 184, so the new data goes
    // to the end of the file. Empty entries have no bytes to lose and are ignored.
    for (const pakEntry& e : dir.entries)
        if (e.length != 0 && uint64_t{e.position} + e.length > dir.directoryOffset)
            dataEnd = dir.fileSize;
    // With the directory at 1000, 128 bytes long, and 500 bytes to add, the data goes to 1000, the
    // directory moves to 1500 and its length becomes 192.
    const uint64_t newDirectoryOffset = dataEnd + added;
    const uint64_t newDirectoryLength = uint64_t{dir.directoryLength} + PAK_ENTRY_SIZE;
    // Passing this test also guarantees that the casts to 32 bits below lose nothing. Testing
    // `added` by itself rejects a huge source even if the sum with it had wrapped around.
    if (added > PAK_MAX_OFFSET || newDirectoryOffset + newDirectoryLength > PAK_MAX_OFFSET)
        return result(pakStatus::tooLarge, path);

    atomicFile out(path, layer);
    if (!out.open())
        return result(pakStatus::writeFailed, out.error());
    // The output is written from front to back, so the header must already hold the final offset
    // and length worked out above.
    std::string header("PACK");
    appendLittle32(header, static_cast<uint32_t>(newDirectoryOffset));
    appendLittle32(header, static_cast<uint32_t>(newDirectoryLength));
    if (!out.write(header))
        return result(pakStatus::writeFailed, out.error());
    // Old data keeps its offsets, which is why the old directory entries can be copied unchanged.
    // The subtraction cannot wrap, because parsePakHeader refuses a directory that starts before
    // byte 12.
    if (pakResult r = copyBlocks(archive, path, PAK_HEADER_SIZE, dataEnd - PAK_HEADER_SIZE, out);
        !r.ok())
        return r;
    if (source)
        if (pakResult r = copyBlocks(*source, sourceName, 0, added, out); !r.ok())
            return r;
    // The old directory is read from its old place. If dataEnd is the file's end, its bytes were
    // already copied once as part of the data; that copy stays there unused and this one becomes
    // the live directory.
    if (pakResult r = copyBlocks(archive, path, dir.directoryOffset, dir.directoryLength, out);
        !r.ok())
        return r;
    // The new data begins where the old data stopped, so dataEnd is the entry's position. The
    // folder's dummy entry gets a length of 0.
    if (!out.write(entryRecord(name, static_cast<uint32_t>(dataEnd), static_cast<uint32_t>(added))))
        return result(pakStatus::writeFailed, out.error());
    if (!out.commit())
        return result(pakStatus::writeFailed, out.error());
    return {};
}
} // namespace

// Scans in directory order, which is what makes the first of equal names win. The pointer refers
// into `entries` and becomes invalid when that vector is refilled or grows.
const pakEntry* pakDirectory::find(std::string_view name) const {
    for (const pakEntry& e : entries)
        if (equalsIgnoringCase(e.name, name))
            return &e;
    return nullptr;
}

// Collects a name when its second entry is met; `reported` keeps a third or later one from adding
// it again. Entries "a.wav", "A.WAV" and "a.wav" give the single name "a.wav".
std::vector<std::string> pakDirectory::duplicateNames() const {
    std::map<std::string, std::string_view> firstSpelling; // by the name in lower case
    std::set<std::string> reported;
    std::vector<std::string> out;
    for (const pakEntry& e : entries) {
        std::string key = e.name;
        // Only the letters A to Z are folded; other bytes are compared as they are.
        for (char& c : key)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        // emplace leaves an existing key alone, so at->second remains the first spelling. The
        // stored views point into `entries`, which does not change during the loop.
        const auto [at, isNew] = firstSpelling.emplace(key, e.name);
        if (!isNew && reported.insert(key).second)
            out.emplace_back(at->second);
    }
    return out;
}

bool parsePakHeader(std::string_view header, uint64_t fileSize, pakDirectory& out,
                    std::string& problem) {
    if (header.size() < PAK_HEADER_SIZE || header.substr(0, 4) != "PACK")
        return failWith(problem, "no \"PACK\" signature");
    const int32_t offset = readLittleSigned32(header, 4);
    const int32_t length = readLittleSigned32(header, 8);
    // The signs are tested before the conversion to unsigned, and the sum is made in 64 bits, so
    // two values near the 32-bit limit cannot wrap round to a small one. A directory ending
    // exactly at the end of the file is accepted.
    if (offset < static_cast<int32_t>(PAK_HEADER_SIZE) || length < 0 ||
        uint64_t(offset) + uint64_t(length) > fileSize)
        return failWith(problem,
                        formatText("directory outside the file (offset %d, length %d, "
                                   "file %llu bytes)",
                                   offset, length, static_cast<unsigned long long>(fileSize)));
    if (length % PAK_ENTRY_SIZE != 0)
        return failWith(problem, formatText("directory length %d is not a multiple of 64", length));
    // `out` is changed only after all checks have passed. The entries are emptied here because
    // those of an earlier archive would not match the new header; parsePakEntries fills them.
    out.directoryOffset = static_cast<uint32_t>(offset);
    out.directoryLength = static_cast<uint32_t>(length);
    out.fileSize = fileSize;
    out.entries.clear();
    return true;
}

// Needs an `out` that parsePakHeader has filled, since it compares with directoryLength and
// fileSize. On failure the entries before the bad one remain in `out`, so its contents count only
// after a true result.
bool parsePakEntries(std::string_view directory, pakDirectory& out, std::string& problem) {
    if (directory.size() != out.directoryLength)
        return failWith(problem, "directory cut short");
    const std::size_t count = directory.size() / PAK_ENTRY_SIZE;
    out.entries.clear();
    out.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view record = directory.substr(i * PAK_ENTRY_SIZE, PAK_ENTRY_SIZE);
        const std::string_view field = record.substr(0, PAK_NAME_FIELD);
        // The name ends at the first zero byte and whatever follows in the field is ignored. A
        // field with no zero is refused instead of being read as a 56-character name.
        const std::size_t end = field.find('\0');
        if (end == std::string_view::npos)
            return failWith(problem, formatText("the name of entry %zu is not terminated", i));
        const int32_t position = readLittleSigned32(record, PAK_NAME_FIELD);
        const int32_t length = readLittleSigned32(record, PAK_NAME_FIELD + 4);
        const std::string name(field.substr(0, end));
        if (position < 0 || length < 0)
            return failWith(problem, formatText("entry %zu (\"%s\") has a negative position or "
                                                "length",
                                                i, name.c_str()));
        // Only the file's bounds are tested here: data may overlap other entries or lie behind the
        // directory, a case appendEntry allows for.
        if (uint64_t(position) + uint64_t(length) > out.fileSize)
            return failWith(
                problem, formatText("entry %zu (\"%s\") lies outside the file", i, name.c_str()));
        out.entries.push_back(
            {name, static_cast<uint32_t>(position), static_cast<uint32_t>(length)});
    }
    return true;
}

bool parsePak(std::string_view bytes, pakDirectory& out, std::string& problem) {
    // A buffer shorter than a header is passed on whole, so that parsePakHeader rejects it. Once
    // the header passes, the directory range used below is known to lie inside `bytes`.
    if (!parsePakHeader(bytes.substr(0, std::min(bytes.size(), PAK_HEADER_SIZE)), bytes.size(), out,
                        problem))
        return false;
    return parsePakEntries(bytes.substr(out.directoryOffset, out.directoryLength), out, problem);
}

// An ok result gives an empty text. Several statuses, cannotOpen and writeFailed among them, have
// a fixed wording that leaves out the detail.
std::string pakMessage(const pakResult& r) {
    switch (r.status) {
    case pakStatus::ok:
        return {};
    case pakStatus::cannotOpen:
        return "Cannot open file!";
    case pakStatus::damaged:
        return "Damaged pak file: " + r.detail;
    case pakStatus::cannotOpenSource:
        return "Cannot find file";
    case pakStatus::badName:
        return "Cannot use this name in a pak file: \"" + r.detail + "\"";
    case pakStatus::nameTooLong:
        return formatText("The name is too long for a pak file (at most %zu characters): %s",
                          PAK_MAX_NAME, r.detail.c_str());
    case pakStatus::alreadyThere:
        return "The pak file already holds " + r.detail +
               " (the game would go on reading the first one)";
    case pakStatus::tooLarge:
        return "The pak file would grow beyond the 2 GB its format can hold";
    case pakStatus::notFound:
        return "The pak file holds no " + r.detail;
    case pakStatus::readFailed:
        return "Cannot read " + r.detail;
    case pakStatus::writeFailed:
        return "Out of disk space! Make sure you have enough room to fit another version of the "
               "pak on your hard drive!";
    case pakStatus::extractFailed:
        return r.detail;
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators will point
    // out a newly added status.
    return {};
}

pakResult createPak(const std::string& path, fileLayer& layer) {
    // The empty directory starts right after the header, at byte 12. With length 0 it ends at the
    // file's size of 12, so the new archive passes parsePakHeader.
    std::string header("PACK");
    appendLittle32(header, PAK_HEADER_SIZE);
    appendLittle32(header, 0);
    std::string error;
    if (!writeFileAtomically(path, header, error, layer))
        return result(pakStatus::writeFailed, error);
    return {};
}

pakResult readPakDirectory(const std::string& path, pakDirectory& out) {
    binaryFile file;
    return openChecked(path, file, out);
}

pakResult addFileToPak(const std::string& path, std::string_view folder,
                       const std::string& diskFile, fileLayer& layer) {
    // The disk file first: a name that cannot be opened is the commonest mistake.
    binaryFile source;
    if (!source.open(diskFile))
        return result(pakStatus::cannotOpenSource, diskFile + ": " + source.error());
    // The folders of the disk path are dropped: "maps/" and "/tmp/e1m1.bsp" give "maps/e1m1.bsp".
    // The parts are simply joined, so `folder` must bring its own separator.
    const std::string name = std::string(folder) + std::string(pakFileNamePart(diskFile));
    return appendEntry(path, name, &source, diskFile, layer);
}

pakResult addFolderToPak(const std::string& path, std::string_view folder, std::string_view name,
                         fileLayer& layer) {
    // "maps/" and "new" give "maps/new/dummy". An empty `name` leaves an empty component, which
    // checkNewEntryName refuses as badName.
    const std::string entryName = std::string(folder) + std::string(name) + "/dummy";
    return appendEntry(path, entryName, nullptr, {}, layer);
}

pakResult extractFromPak(const std::string& path, std::string_view entryName,
                         const std::string& diskFolder, fileLayer& layer) {
    const std::string_view fileName = pakFileNamePart(entryName);
    // Only the last component has to be fit for the disk, because the rest serves just for the
    // lookup: an entry "../../x.cfg" would be written as "x.cfg".
    if (entryName.find('\0') != std::string_view::npos || !isSafeExtractName(fileName))
        return result(pakStatus::badName, std::string(entryName));
    binaryFile archive;
    pakDirectory dir;
    if (pakResult r = openChecked(path, archive, dir); !r.ok())
        return r;
    const pakEntry* entry = dir.find(entryName);
    if (!entry)
        return result(pakStatus::notFound, std::string(entryName));
    // The file takes the spelling that was asked for, which can differ in case from the one stored
    // in the archive.
    std::string target(fileName);
    if (!diskFolder.empty())
        target = diskFolder + (diskFolder.back() == '/' ? "" : "/") + target;
    atomicFile out(target, layer);
    if (!out.open())
        return result(pakStatus::extractFailed, out.error());
    // A failed write becomes extractFailed because the message for writeFailed speaks of room for
    // another pak. Read failures are passed on unchanged.
    if (pakResult r = copyBlocks(archive, path, entry->position, entry->length, out); !r.ok())
        return r.status == pakStatus::writeFailed ? result(pakStatus::extractFailed, out.error())
                                                  : r;
    if (!out.commit())
        return result(pakStatus::extractFailed, out.error());
    return {};
}

pakResult readPakEntry(const std::string& path, std::string_view entryName, std::string& data,
                       std::size_t maxSize) {
    // Cleared first, so that a failure before the read does not leave the caller with data from an
    // earlier call.
    data.clear();
    binaryFile archive;
    pakDirectory dir;
    if (pakResult r = openChecked(path, archive, dir); !r.ok())
        return r;
    const pakEntry* entry = dir.find(entryName);
    if (!entry)
        return result(pakStatus::notFound, std::string(entryName));
    // Tested before reading, so an oversized entry is not loaded into memory first. A length equal
    // to maxSize is accepted.
    if (entry->length > maxSize)
        return result(pakStatus::tooLarge, std::string(entryName));
    if (!archive.readAt(entry->position, entry->length, data))
        return result(pakStatus::readFailed, path + ": " + archive.error());
    return {};
}

std::string_view pakFileNamePart(std::string_view entryName) {
    // Both kinds of slash separate, as in checkNewEntryName. A name ending in one gives an empty
    // part, which isSafeExtractName refuses. The view returned points into the argument's
    // characters.
    const std::size_t separator = entryName.find_last_of("/\\");
    return separator == std::string_view::npos ? entryName : entryName.substr(separator + 1);
}

bool isSafeExtractName(std::string_view name) {
    // The explicit length 3 is needed to include the zero byte, which would otherwise end the
    // literal after the backslash.
    return !name.empty() && name != "." && name != ".." && name.size() <= PAK_MAX_NAME &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

pakStatus checkNewEntryName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos)
        return pakStatus::badName;
    // Walks the components between separators. In "maps//x" the second search starts and ends at
    // 5, so the part is empty and the name is refused; a leading or trailing separator fails in
    // the same way.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string_view part =
            name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return pakStatus::badName;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // Length is judged last, so a name that is both malformed and too long is reported as badName.
    return name.size() > PAK_MAX_NAME ? pakStatus::nameTooLong : pakStatus::ok;
}
