/*
 * Turns WAD2 bytes into structs and back, and supplies those bytes from a file or from memory.
 * Each read goes through archiveSource::readAt, which checks the range and counts the bytes before
 * and after handing over to the source's own readRaw. readWadDirectory builds on that: header
 * first, then the count and place of the directory, then its entries, stopping at the first
 * problem with a reason. The parse and store functions check nothing themselves and need buffers
 * of the full record size.
 */
#include "textures/wadFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Assembles the value byte by byte, so the host's byte order does not matter: 20 01 00 00 in hex
// gives 0x120, or 288. The casts come before the shifts because a plain int could overflow at b[3]
// << 24.
uint32_t readLittle32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void writeLittle32(uint8_t* b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

uint16_t readLittle16(const uint8_t* b) {
    return uint16_t(b[0] | b[1] << 8);
}

void writeLittle16(uint8_t* b, uint16_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}

wadHeader wadHeader::parse(const uint8_t* b) {
    wadHeader h;
    std::memcpy(h.identification.data(), b, 4);
    h.count = readLittle32(b + 4);
    h.directoryOffset = readLittle32(b + 8);
    return h;
}

void wadHeader::store(uint8_t* b) const {
    std::memcpy(b, identification.data(), 4);
    writeLittle32(b + 4, count);
    writeLittle32(b + 8, directoryOffset);
}

wadEntry wadEntry::parse(const uint8_t* b) {
    wadEntry e;
    e.offset = readLittle32(b);
    e.diskSize = readLittle32(b + 4);
    e.size = readLittle32(b + 8);
    e.type = b[12];
    e.compression = b[13];
    e.padding = {b[14], b[15]};
    std::memcpy(e.name.data(), b + 16, WAD_NAME_SIZE);
    return e;
}

void wadEntry::store(uint8_t* b) const {
    writeLittle32(b, offset);
    writeLittle32(b + 4, diskSize);
    writeLittle32(b + 8, size);
    b[12] = type;
    b[13] = compression;
    b[14] = padding[0];
    b[15] = padding[1];
    std::memcpy(b + 16, name.data(), WAD_NAME_SIZE);
}

// Without a terminator the search ends at the end of the field, so the result is at most 16
// characters.
std::string wadEntry::nameText() const {
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string(name.begin(), end);
}

void wadEntry::setName(std::string_view text) {
    // Clearing the field first leaves no tail of a longer old name, and the cut at 15 characters
    // keeps the last byte NUL.
    name.fill('\0');
    std::copy_n(text.begin(), std::min(text.size(), MAX_TEXTURE_NAME), name.begin());
}

// For 64 x 64 this is 4096 + 1024 + 256 + 64 + 40 = 5480. At the largest side, 32768, the sum is
// about 1.43 billion and still fits 32 bits.
uint32_t miptexLumpSize(uint32_t w, uint32_t h) {
    return w * h + (w / 2) * (h / 2) + (w / 4) * (h / 4) + (w / 8) * (h / 8) +
           uint32_t(MIPTEX_HEADER_SIZE);
}

bool archiveSource::readAt(uint64_t offset, void* out, std::size_t count) const {
    // Compares by subtraction because offset + count could wrap; the first test keeps size() -
    // offset from going below zero. With 100 bytes and offset 90, a count of 10 passes and 11
    // fails.
    if (offset > size() || count > size() - offset)
        return false;
    if (!readRaw(offset, out, count))
        return false;
    counted += count;
    return true;
}

namespace {
// Owns the descriptor and closes it when destroyed. The size is the one measured at opening, so a
// file that shrinks later shows up as a failed read.
class fileSource : public archiveSource {
  public:
    fileSource(int fd, uint64_t bytes) : fd(fd), bytes(bytes) {}
    ~fileSource() override { ::close(fd); }
    uint64_t size() const override { return bytes; }

  protected:
    bool readRaw(uint64_t offset, void* out, std::size_t count) const override {
        auto* to = static_cast<char*>(out);
        while (count > 0) {
            // pread may deliver less than asked, so the loop goes on from where it stopped. It
            // takes its own offset and leaves the descriptor's file position alone.
            const ssize_t n = ::pread(fd, to, count, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) // the file shrank under us, or the disk failed
                return false;
            to += n;
            offset += static_cast<uint64_t>(n);
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }

  private:
    int fd;
    uint64_t bytes;
};

class bytesSource : public archiveSource {
  public:
    explicit bytesSource(std::string bytes) : bytes(std::move(bytes)) {}
    uint64_t size() const override { return bytes.size(); }

  protected:
    bool readRaw(uint64_t offset, void* out, std::size_t count) const override {
        // No range check is needed here, since readAt has already made it.
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    }

  private:
    std::string bytes;
};
} // namespace

std::unique_ptr<archiveSource> openFileSource(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    // From here on the source owns fd; the failure path above has to close it by hand.
    return std::make_unique<fileSource>(fd, static_cast<uint64_t>(st.st_size));
}

std::unique_ptr<archiveSource> memorySource(std::string bytes) {
    return std::make_unique<bytesSource>(std::move(bytes));
}

bool readWadDirectory(const archiveSource& source, wadDirectory& out, std::string& error) {
    uint8_t head[WAD_HEADER_SIZE];
    if (!source.readAt(0, head, sizeof head)) {
        error = "the file is too short for a WAD2 header";
        return false;
    }
    const wadHeader header = wadHeader::parse(head);
    if (std::string_view(header.identification.data(), 4) != "WAD2") {
        std::string shown;
        for (char c : header.identification)
            shown += (c >= 32 && c < 127) ? c : '?';
        error = "not a WAD2 archive (identification \"" + shown + "\")";
        return false;
    }
    // Checked before the buffer is allocated, which limits the directory to 65535 * 32 = 2097120
    // bytes.
    if (header.count > MAX_WAD_ENTRIES) {
        error = "too many directory entries (" + std::to_string(header.count) + ")";
        return false;
    }
    const uint64_t dirBytes = uint64_t(header.count) * WAD_ENTRY_SIZE;
    // The sum is done in 64 bits and cannot wrap. An archive without entries may carry any
    // directory offset, as nothing is read from it.
    if (header.count > 0 && (header.directoryOffset < WAD_HEADER_SIZE ||
                             header.directoryOffset + dirBytes > source.size())) {
        error = "the directory lies outside the file";
        return false;
    }
    std::vector<uint8_t> raw(static_cast<std::size_t>(dirBytes));
    if (!raw.empty() && !source.readAt(header.directoryOffset, raw.data(), raw.size())) {
        error = "the directory cannot be read";
        return false;
    }
    // `out` is untouched by the failures above; a bad name below leaves the new header with an
    // empty entry list.
    out.header = header;
    out.entries.clear();
    out.entries.reserve(header.count);
    for (uint32_t i = 0; i < header.count; ++i) {
        const wadEntry e = wadEntry::parse(raw.data() + std::size_t(i) * WAD_ENTRY_SIZE);
        if (std::find(e.name.begin(), e.name.end(), '\0') == e.name.end()) {
            error = "directory entry " + std::to_string(i) + " has a name without terminator";
            out.entries.clear();
            return false;
        }
        out.entries.push_back(e);
    }
    return true;
}

// Skips the 16 name bytes and takes the numbers as they stand; callers ask sizeIsValid before
// relying on them.
miptexHeader miptexHeader::parse(const uint8_t* b) {
    miptexHeader h;
    h.width = readLittle32(b + 16);
    h.height = readLittle32(b + 20);
    for (std::size_t i = 0; i < 4; ++i)
        h.offsets[i] = readLittle32(b + 24 + 4 * i);
    return h;
}

std::array<uint8_t, MIPTEX_HEADER_SIZE> makeMiptexHeader(std::string_view name, uint32_t w,
                                                         uint32_t h) {
    std::array<uint8_t, MIPTEX_HEADER_SIZE> out{};
    std::copy_n(name.begin(), std::min(name.size(), MAX_TEXTURE_NAME), out.begin());
    writeLittle32(out.data() + 16, w);
    writeLittle32(out.data() + 20, h);
    // For 64 x 64 the offsets come out as 40, 4136, 5160 and 5416, and `at` ends at 5480, the same
    // total as miptexLumpSize.
    uint32_t at = uint32_t(MIPTEX_HEADER_SIZE);
    for (uint32_t level = 0; level < 4; ++level) {
        writeLittle32(out.data() + 24 + 4 * level, at);
        at += (w >> level) * (h >> level);
    }
    return out;
}
