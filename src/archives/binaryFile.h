#pragma once
// Reading parts of an outside binary file (a PAK archive, a compiled level) by offset, without
// loading all of it: archives run to hundreds of megabytes while a directory or a header is small.

#include <cstdint>
#include <string>
#include <string_view>

class binaryFile {
  public:
    binaryFile() = default;
    ~binaryFile();
    binaryFile(const binaryFile&) = delete;
    binaryFile& operator=(const binaryFile&) = delete;

    // Opens a regular file for reading; false (and error() says why) otherwise.
    bool open(const std::string& path);
    bool isOpen() const { return fd >= 0; }
    // The size when it was opened.
    uint64_t size() const { return fileSize; }
    // Exactly `count` bytes from `offset` into `out`; false when the file ends first or a read
    // fails.
    bool readAt(uint64_t offset, std::size_t count, std::string& out);
    const std::string& error() const { return failure; }

  private:
    int fd = -1;
    uint64_t fileSize = 0;
    std::string failure;
};

// A little-endian 32-bit field of a file record.
inline uint32_t readLittle32(std::string_view bytes, std::size_t offset) {
    const auto b = [&](std::size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i]));
    };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

inline int32_t readLittleSigned32(std::string_view bytes, std::size_t offset) {
    return static_cast<int32_t>(readLittle32(bytes, offset));
}

inline void appendLittle32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
