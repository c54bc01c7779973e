#pragma once
// The WAD2 archive as it lies on disk, and the byte source it is read through.
//
// Layout (all integers little-endian): a 12-byte header ("WAD2", entry count, directory offset),
// the lumps, and a directory of 32-byte entries (lump offset, size on disk, size, type,
// compression, two bytes of padding, a 16-byte NUL-terminated name). A texture lump (type 'D')
// starts with a 40-byte header (name, width, height, offsets of the four mip levels) followed by
// the four levels of palette indices.
//
// Nothing read from a file is trusted: the directory reader checks the entry count, the
// directory's place and every name against the source, and the texture code checks each lump
// against the source's size before it reads a pixel.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t WAD_HEADER_SIZE = 12;
constexpr std::size_t WAD_ENTRY_SIZE = 32;
constexpr std::size_t WAD_NAME_SIZE = 16;
constexpr std::size_t MIPTEX_HEADER_SIZE = 40;
// A texture name holds at most 15 characters: the 16th byte is its terminator.
constexpr std::size_t MAX_TEXTURE_NAME = WAD_NAME_SIZE - 1;
constexpr uint8_t MIPTEX_TYPE = 'D';
// Render sizes are 16-bit powers of two, so no side may exceed this.
constexpr uint32_t MAX_TEXTURE_SIDE = 32768;
// Texture indices are 16-bit with 65535 meaning "none".
constexpr std::size_t MAX_WAD_ENTRIES = 65535;

uint32_t readLittle32(const uint8_t* bytes);
void writeLittle32(uint8_t* bytes, uint32_t value);
uint16_t readLittle16(const uint8_t* bytes);
void writeLittle16(uint8_t* bytes, uint16_t value);

struct wadHeader {
    std::array<char, 4> identification{'W', 'A', 'D', '2'};
    uint32_t count = 0;
    uint32_t directoryOffset = static_cast<uint32_t>(WAD_HEADER_SIZE);

    static wadHeader parse(const uint8_t* bytes);
    void store(uint8_t* bytes) const;
};

// One directory entry, byte for byte: padding and the bytes after the name's terminator are kept,
// so an archive edit writes back every entry it does not change exactly as it was.
struct wadEntry {
    uint32_t offset = 0;
    uint32_t diskSize = 0;
    uint32_t size = 0;
    uint8_t type = 0;
    uint8_t compression = 0;
    std::array<uint8_t, 2> padding{};
    std::array<char, WAD_NAME_SIZE> name{};

    static wadEntry parse(const uint8_t* bytes);
    void store(uint8_t* bytes) const;
    // The name up to its terminator.
    std::string nameText() const;
    // Copies `text` (at most 15 characters are kept) and zero-fills the rest of the field.
    void setName(std::string_view text);
    bool isTexture() const { return type == MIPTEX_TYPE; }
    // The lump's bytes as [offset, offset + diskSize), when that range lies inside `fileSize`.
    bool liesWithin(uint64_t fileSize) const { return uint64_t(offset) + diskSize <= fileSize; }

    bool operator==(const wadEntry&) const = default;
};

// The bytes of a texture lump: the 40-byte header, then levels 0 to 3.
uint32_t miptexLumpSize(uint32_t width, uint32_t height);

// Where an archive's bytes come from: a file, or memory (fuzzers, tests). Reads are counted, so a
// benchmark can show that opening an archive reads its directory and no pixel.
class archiveSource {
  public:
    virtual ~archiveSource() = default;
    virtual uint64_t size() const = 0;
    // Exactly `count` bytes at `offset`; false when any of them is missing.
    bool readAt(uint64_t offset, void* out, std::size_t count) const;
    uint64_t bytesRead() const { return counted; }
    void resetCount() { counted = 0; }

  protected:
    virtual bool readRaw(uint64_t offset, void* out, std::size_t count) const = 0;

  private:
    mutable uint64_t counted = 0;
};

// Opens `path` for reading; none (and `error` says why) when it cannot be opened or is not a
// regular file.
std::unique_ptr<archiveSource> openFileSource(const std::string& path, std::string& error);
std::unique_ptr<archiveSource> memorySource(std::string bytes);

struct wadDirectory {
    wadHeader header;
    std::vector<wadEntry> entries;
};

// Reads and checks the header and the directory: identification "WAD2", the directory inside
// the file and clear of the header, at most 65535 entries, every name terminated within its
// 16 bytes. False with the reason in `error` otherwise. Lumps are not checked here: a bad lump
// spoils one texture, not the archive.
bool readWadDirectory(const archiveSource& source, wadDirectory& out, std::string& error);

// The 40-byte header of a texture lump.
struct miptexHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    std::array<uint32_t, 4> offsets{};

    static miptexHeader parse(const uint8_t* bytes);
    // Width and height usable as a texture: both 1 to 32768.
    bool sizeIsValid() const {
        return width >= 1 && height >= 1 && width <= MAX_TEXTURE_SIDE && height <= MAX_TEXTURE_SIDE;
    }
};

// The 40 header bytes of a lump the editor writes: the name zero-filled to 16 bytes, width,
// height and the offsets of the four levels laid out one after another.
std::array<uint8_t, MIPTEX_HEADER_SIZE> makeMiptexHeader(std::string_view name, uint32_t width,
                                                         uint32_t height);
