#pragma once
// Saving without ever destroying the old file: everything is written to a temporary file in the
// target's folder, every write and the close are checked, and only then is the temporary file
// renamed over the target. A failure at any point leaves the target as it was. A target that is a
// symbolic link is saved through it: the file the link leads to is replaced, the link stays.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

// The system calls a save goes through; tests substitute one that fails (a full disk, a failing
// close) to show that the old file survives.
class fileLayer {
  public:
    virtual ~fileLayer() = default;
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
};

fileLayer& posixFileLayer();

class atomicFile {
  public:
    explicit atomicFile(std::string target, fileLayer& layer = posixFileLayer());
    ~atomicFile(); // removes the temporary file unless committed
    atomicFile(const atomicFile&) = delete;
    atomicFile& operator=(const atomicFile&) = delete;

    // Creates the temporary file beside the target.
    bool open();
    // Appends bytes (buffered); false once anything has failed.
    bool write(std::string_view data);
    // Flushes, syncs, closes and renames over the target; the new file keeps the old one's
    // permissions (or the usual ones for a new file).
    bool commit();

    // What failed, for the user ("No space left on device" ...); empty while all is well.
    const std::string& error() const { return failure; }
    const std::string& target() const { return targetName; }

  private:
    bool flush();
    bool fail(const char* what);

    std::string targetName;
    std::string writeName; // the target with its symbolic links followed
    std::string tempName;
    fileLayer& layer;
    int fd = -1;
    bool committed = false;
    std::string buffer;
    std::string failure;
};

// Writes `data` to `target` atomically; on failure `error` says why.
bool writeFileAtomically(const std::string& target, std::string_view data, std::string& error,
                         fileLayer& layer = posixFileLayer());
