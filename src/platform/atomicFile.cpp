/*
 * Replaces a file in one step: bytes collect in memory, go to a temporary file in large blocks,
 * and a rename then puts that file in the old one's place. The order of calls is open, write as
 * often as needed, then commit. The first failure is recorded and makes every later write and
 * commit return false, so checking commit alone is enough. The destructor deletes the temporary
 * file unless the rename succeeded.
 */
#include "platform/atomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

ssize_t fileLayer::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int fileLayer::fsync(int fd) { return ::fsync(fd); }
int fileLayer::close(int fd) { return ::close(fd); }
int fileLayer::rename(const char* from, const char* to) { return ::rename(from, to); }

fileLayer& posixFileLayer() {
    static fileLayer layer;
    return layer;
}

namespace {
constexpr std::size_t FLUSH_SIZE = 1 << 20;
// Links followed before a chain counts as a loop (the kernel's own limit).
constexpr int MAX_LINKS = 40;

// The file a save replaces: `path` itself, or, when it is a symbolic link, the file its chain of
// links ends at (which need not exist yet). Renaming over the link would put a regular file in its
// place and leave the real file unchanged. Empty, with errno, for a chain that loops.
std::string fileBehindLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int hops = 0; hops < MAX_LINKS; ++hops) {
        std::error_code ec;
        // A name that does not exist is no link either, so a new file, or a link to one, ends the
        // walk here.
        if (!fs::is_symlink(fs::symlink_status(current, ec)))
            return current.string();
        const fs::path to = fs::read_symlink(current, ec);
        if (ec || to.empty())
            return current.string();
        // A relative link counts from the folder holding it: maps/a.map linking to ../b.map
        // becomes maps/../b.map.
        current = to.is_absolute() ? to : current.parent_path() / to;
    }
    errno = ELOOP;
    return {};
}
} // namespace

atomicFile::atomicFile(std::string target, fileLayer& layer)
    : targetName(std::move(target)), layer(layer) {}

atomicFile::~atomicFile() {
    if (fd >= 0)
        ::close(fd);
    if (!committed && !tempName.empty())
        ::unlink(tempName.c_str());
}

// Call it while errno still holds the reason. Only the first failure is kept.
bool atomicFile::fail(const char* what) {
    if (failure.empty())
        failure = std::string(what) + " \"" + targetName + "\": " + std::strerror(errno);
    return false;
}

bool atomicFile::open() {
    writeName = fileBehindLinks(targetName);
    if (writeName.empty())
        return fail("Cannot create a file beside");
    const std::size_t slash = writeName.find_last_of('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : writeName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? writeName : writeName.substr(slash + 1);
    // For maps/a.map this gives maps/.a.map.XXXXXX; staying in the same folder keeps the rename
    // within one file system.
    std::string pattern = dir + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp overwrites the X characters in place, hence the writable, terminated copy.
    fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail("Cannot create a file beside");
    tempName = name.data();
    // The saved file keeps the permissions of the one it replaces.
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(writeName.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. With 022, 0666
        // becomes 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd, mode);
    return true;
}

bool atomicFile::write(std::string_view data) {
    if (!failure.empty() || fd < 0)
        return false;
    buffer.append(data);
    return buffer.size() < FLUSH_SIZE || flush();
}

// One write may accept only part of the data, so it continues from `done` until all is taken.
bool atomicFile::flush() {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = layer.write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, and the message would otherwise name a stale
            // one.
            if (n == 0)
                errno = EIO;
            buffer.clear();
            return fail("Cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    buffer.clear();
    return true;
}

bool atomicFile::commit() {
    if (!failure.empty() || fd < 0)
        return false;
    if (!flush())
        return false;
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (layer.fsync(fd) != 0)
        return fail("Cannot write");
    const int closing = fd;
    // Forgotten before closing, so that the destructor cannot close the same number again when
    // close reports an error.
    fd = -1;
    if (layer.close(closing) != 0)
        return fail("Cannot write");
    if (layer.rename(tempName.c_str(), writeName.c_str()) != 0)
        return fail("Cannot replace");
    committed = true;
    return true;
}

bool writeFileAtomically(const std::string& target, std::string_view data, std::string& error,
                         fileLayer& layer) {
    atomicFile file(target, layer);
    const bool ok = file.open() && file.write(data) && file.commit();
    error = file.error();
    return ok;
}
