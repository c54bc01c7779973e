/*
 * Turns file names written for DOS or Windows into names that open on a case-sensitive disk.
 * resolveExistingFile() goes from the cheapest try to the dearest, ending with a walk that reads
 * directories to match each component. searchPath::find() runs that whole sequence on the name,
 * then on the name behind each stored prefix, then on the bare file name. An empty string means
 * "not found" throughout.
 */
#include "platform/searchPath.h"

#include "platform/asciiText.h"

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {
bool isRegularFile(const std::string& name) {
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty name is the current directory, which is where the walk of a relative path starts.
bool isDirectory(const std::string& name) {
    struct stat st {};
    return ::stat(name.empty() ? "." : name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` whose name equals `part` ignoring case, or empty.
std::string matchInDirectory(const std::string& dir, std::string_view part) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d)
        return {};
    // When several entries differ only in case, the first one readdir() delivers wins, and that
    // order is up to the file system.
    while (const dirent* e = ::readdir(d.get()))
        if (equalsIgnoringCase(e->d_name, part))
            return e->d_name;
    return {};
}

// Walks `path` component by component, matching each ignoring case.
std::string matchIgnoringCase(const std::string& path) {
    // `out` is the part resolved so far, with its slash. For "/Quake/E1M1.map" on a disk holding
    // "/quake/e1m1.map" it grows from "/" to "/quake", "/quake/" and "/quake/e1m1.map".
    std::string out;
    std::size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        out = "/";
        i = 1;
    }
    while (i <= path.size()) {
        const std::size_t slash = path.find('/', i);
        const std::string_view part = std::string_view(path).substr(
            i, slash == std::string::npos ? std::string::npos : slash - i);
        const bool last = slash == std::string::npos;
        if (part.empty() || part == "." || part == "..") {
            out += part;
        } else {
            std::string candidate = out + std::string(part);
            // The spelling as given is preferred; a directory is read only when that fails. Inner
            // components must be directories and the last one a regular file.
            if (last ? !isRegularFile(candidate) : !isDirectory(candidate)) {
                const std::string found = matchInDirectory(out, part);
                if (found.empty())
                    return {};
                candidate = out + found;
            }
            out = candidate;
        }
        if (last)
            break;
        out += '/';
        i = slash + 1;
    }
    // matchInDirectory() does not look at an entry's kind, and a path may end in "/" or "..", so
    // the result is tested once more.
    return isRegularFile(out) ? out : std::string();
}
} // namespace

std::string resolveExistingFile(std::string_view name) {
    std::string given(name);
    if (isRegularFile(given))
        return given;
    // The unchanged name was tried first because a backslash is a legal character in a POSIX file
    // name.
    std::string slashed = given;
    for (char& c : slashed)
        if (c == '\\')
            c = '/';
    // "c:\quake\a.wad" is now "c:/quake/a.wad" and becomes "/quake/a.wad", while "c:a.wad" becomes
    // "a.wad" in the current directory.
    if (slashed.size() >= 2 && slashed[1] == ':' &&
        ((slashed[0] >= 'a' && slashed[0] <= 'z') || (slashed[0] >= 'A' && slashed[0] <= 'Z')))
        slashed.erase(0, 2);
    if (slashed.empty())
        return {};
    if (isRegularFile(slashed))
        return slashed;
    return matchIgnoringCase(slashed);
}

// The prefix is stored as it is and later joined without a separator: "id1" and "a.wad" would make
// "id1a.wad".
void searchPath::addSearchDirectory(std::string_view prefix) {
    if (prefix.size() > MAX_PREFIX_LENGTH)
        return;
    if (list.size() < MAX_PREFIXES)
        list.emplace_back(prefix);
    else
        list.back() = prefix;
}

std::string searchPath::find(std::string_view name) const {
    std::string found = resolveExistingFile(name);
    if (!found.empty())
        return found;
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    for (const std::string& prefix : list) {
        // An empty prefix would repeat the first try. The loop over bare names below keeps it,
        // since there it means the current directory.
        if (prefix.empty())
            continue;
        found = resolveExistingFile(prefix + relative);
        if (!found.empty())
            return found;
    }
    // Maps made elsewhere name files by folders of another machine ("c:\quake\gfx\base.wad"):
    // the bare file name in one of our folders is the file the mapper means.
    const std::size_t slash = relative.find_last_of('/');
    if (slash != std::string::npos) {
        const std::string bare = relative.substr(slash + 1);
        for (const std::string& prefix : list) {
            found = resolveExistingFile(prefix + bare);
            if (!found.empty())
                return found;
        }
    }
    return {};
}

// The separator is kept as found, so this and fileNamePart() joined give the path back.
std::string directoryOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The result points into the caller's text and is valid only as long as that is.
std::string_view fileNamePart(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string expandHomeFolder(std::string_view path) {
    // "~/quake" with HOME set to "/home/me" gives "/home/me/quake"; "~quake" is left as it is.
    if (path == "~" || path.substr(0, 2) == "~/") {
        const char* home = std::getenv("HOME");
        return ((home && *home) ? std::string(home) : std::string()) + std::string(path.substr(1));
    }
    return std::string(path);
}
