#include "platform/atomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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
}

atomicFile::atomicFile(std::string target, fileLayer& layer)
    : targetName(std::move(target)), layer(layer) {}

atomicFile::~atomicFile() {
    if (fd >= 0)
        ::close(fd);
    if (!committed && !tempName.empty())
        ::unlink(tempName.c_str());
}

bool atomicFile::fail(const char* what) {
    if (failure.empty())
        failure = std::string(what) + " \"" + targetName + "\": " + std::strerror(errno);
    return false;
}

bool atomicFile::open() {
    const std::size_t slash = targetName.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : targetName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? targetName : targetName.substr(slash + 1);
    std::string pattern = dir + "." + base + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail("Cannot create a file beside");
    tempName = name.data();
    // The saved file keeps the permissions of the one it replaces.
    struct stat st {};
    mode_t mode = 0666;
    if (::stat(targetName.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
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

bool atomicFile::flush() {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = layer.write(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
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
    if (layer.fsync(fd) != 0)
        return fail("Cannot write");
    const int closing = fd;
    fd = -1;
    if (layer.close(closing) != 0)
        return fail("Cannot write");
    if (layer.rename(tempName.c_str(), targetName.c_str()) != 0)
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
