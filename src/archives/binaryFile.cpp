/*
 * Holds one read-only descriptor and reads byte ranges by absolute offset. A call to open must
 * succeed before readAt; it first closes any earlier file, and the destructor closes the last one.
 */
#include "archives/binaryFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

binaryFile::~binaryFile() {
    if (fd >= 0)
        ::close(fd);
}

bool binaryFile::open(const std::string& path) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    failure.clear();
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) {
        failure = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
        failure = S_ISDIR(st.st_mode) ? "Is a directory" : "Not a regular file";
        ::close(opened);
        return false;
    }
    // Set only after both checks, so isOpen() stays false for a refused file.
    fd = opened;
    fileSize = static_cast<uint64_t>(st.st_size);
    return true;
}

bool binaryFile::readAt(uint64_t offset, std::size_t count, std::string& out) {
    out.resize(count);
    std::size_t done = 0;
    while (done < count) {
        // pread may return fewer bytes than asked: after 100 of 124 bytes, the next turn asks for
        // 24 at offset + 100.
        const ssize_t n =
            ::pread(fd, out.data() + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n == 0 ? "Unexpected end of file" : std::strerror(errno);
            out.clear();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
