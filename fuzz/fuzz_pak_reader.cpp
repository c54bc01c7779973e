// Feeds arbitrary bytes to the PAK reader as a whole archive. The reader must neither crash nor
// read outside the bytes; what it accepts must hold together: every entry's data lies inside the
// file, every folder the listing offers can be entered and listed, and no name it could extract
// reaches outside the folder it is extracted into.

#include "archives/pakFile.h"
#include "archives/pakTool.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {
// Walks the folders a user could open by double clicks, a bounded number of them.
void walk(const pakDirectory& dir, const std::string& folder, int& budget) {
    if (--budget < 0)
        return;
    const pakFolderListing listing = listPakFolder(dir, folder);
    if (!folder.empty() && (listing.folders.empty() || listing.folders[0] != ".."))
        __builtin_trap();
    for (const std::string& file : listing.files) {
        const std::string entryName = folder + file;
        if (isSafeExtractName(pakFileNamePart(entryName))) {
            const std::string_view part = pakFileNamePart(entryName);
            if (part == ".." || part.find('/') != std::string_view::npos)
                __builtin_trap();
        }
    }
    for (std::size_t i = folder.empty() ? 0 : 1; i < listing.folders.size(); ++i) {
        const std::string& sub = listing.folders[i];
        if (sub.empty() || sub == "." || sub == "..")
            __builtin_trap();
        const std::string deeper = folder + sub + "/";
        if (pakFolderUp(deeper) != folder)
            __builtin_trap();
        walk(dir, deeper, budget);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pakDirectory dir;
    std::string problem;
    if (!parsePak(bytes, dir, problem)) {
        if (problem.empty())
            __builtin_trap();
        return 0;
    }
    if (uint64_t{dir.directoryOffset} + dir.directoryLength > size ||
        dir.entries.size() != dir.directoryLength / PAK_ENTRY_SIZE)
        __builtin_trap();
    for (const pakEntry& e : dir.entries) {
        if (uint64_t{e.position} + e.length > size || e.name.size() > PAK_MAX_NAME)
            __builtin_trap();
        // The bytes an extraction would copy.
        volatile char last = e.length ? bytes[e.position + e.length - 1] : 0;
        (void)last;
        if (!dir.find(e.name))
            __builtin_trap();
    }
    (void)dir.duplicateNames();
    int budget = 64;
    walk(dir, "", budget);
    return 0;
}
