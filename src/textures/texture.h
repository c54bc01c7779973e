#pragma once
// One texture of an archive: its size, the size of the buffer it is drawn from (the next power
// of two), its pixels while they are cached, the single colour that stands for it, and the copy
// of its directory entry.
//
// Pixels are shared buffers: whoever asks for them keeps them alive for as long as it holds the
// pointer, so a cache eviction or an archive edit never pulls pixels from under a reader.

#include "textures/palette.h"
#include "textures/wadFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class textureCache;

struct rgbTriple {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const rgbTriple&) const = default;
};

using pixelBuffer = std::shared_ptr<const std::vector<uint8_t>>;

// The smallest power of two not below `size`, but at least 4 (48 -> 64, 2 -> 4).
uint16_t renderSizeFor(uint32_t size);

constexpr uint16_t PATTERN_SIZE = 64;
// The 64 x 64 one-pixel checkerboard of `lit` and 0, even rows starting with `lit`.
pixelBuffer checkerboard(uint8_t lit);
// The pattern drawn for a texture whose pixels cannot be had (208 and 0), one shared buffer.
const pixelBuffer& unloadablePattern();

class texture {
  public:
    // The pixels are not the archive's: they are never freed or reloaded.
    static constexpr uint16_t FIXED = 1;
    // A renderer is using the pixels: they are not freed.
    static constexpr uint16_t PINNED = 2;

    explicit texture(std::string name = {});
    virtual ~texture();
    texture(const texture&) = delete;
    texture& operator=(const texture&) = delete;

    std::string name;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t renderWidth = 0;
    uint16_t renderHeight = 0;
    rgbTriple flatColour;
    // Set once the flat colour was computed from the pixels (a black flat colour is also a
    // colour a texture can have).
    bool flatColourKnown = false;
    textureCache* owner = nullptr;
    uint16_t flags = 0;
    wadEntry entry;

    bool isFixed() const { return (flags & FIXED) != 0; }
    bool isPinned() const { return (flags & PINNED) != 0; }
    void setPinned(bool on);

    // renderWidth x renderHeight palette indices of level 0, rows from the top: made present by
    // the owner's cache first. Never none: a texture that cannot be loaded gives the pattern.
    pixelBuffer pixels();
    // The pixels as they are now, without loading (none while not cached).
    const pixelBuffer& loadedPixels() const { return data; }
    bool hasPixels() const { return data != nullptr; }
    // True when the texture shows the unloadable pattern.
    bool isUnloadable() const { return data == unloadablePattern(); }

    // renderWidth x renderHeight x 3 bytes (red, green, blue), built once from the pixels and
    // `colours`; freed with the pixels.
    pixelBuffer rgbData(const palette& colours = gamePalette());
    // Whether the RGB copy has been built (and is held while the pixels are).
    bool hasRgbData() const { return rgb != nullptr; }

    // Reads level 0 from `file` (when width x height <= maxPixels) and stretches it to the render
    // size by nearest sampling. A texture too large, or whose lump cannot be read, gets the
    // unloadable pattern and is marked fixed. Nothing for a fixed texture or a pinned one with
    // pixels.
    void readPixels(const archiveSource* file, uint32_t maxPixels);
    // Unless fixed or pinned: drops the pixels and the colour data.
    void freePixels();
    // Shows the pattern from now on (fixed, render size 64 x 64).
    void markUnloadable();

    // Makes this a texture held in memory: the name (15 characters kept), w x h pixels copied,
    // render size = size, fixed. The entry's offset and sizes are cleared. Leaves the owner's
    // cache.
    void buildInMemory(std::string_view newName, const uint8_t* source, uint16_t w, uint16_t h);

    // The pixels at the archive size (width x height, not stretched): the buffer itself when it
    // is at that size, otherwise level 0 read again from the owner's file. False when they
    // cannot be had.
    bool archivePixels(std::vector<uint8_t>& out) const;

    // The flat colour from the pixels as they are: the mean colour, or the most frequent index's
    // colour (among equally frequent ones, the first to reach the count). Nothing without pixels.
    void computeFlatColour(bool mean, const palette& colours = gamePalette());

    // Reads a 256-colour PCX. With `sameSize` its size must equal this texture's and the pixels
    // are written into the owner's archive (rewriteTexture); otherwise the texture becomes an
    // in-memory texture named after the file (15 characters kept), ready for insertTexture.
    // Pixels are matched to `colours` by their PCX colour. False (and `error` says why) leaves
    // the texture as it was.
    bool importPcx(const std::string& path, bool sameSize, std::string& error,
                   const palette& colours = gamePalette());
    // Writes the archive-size pixels as a PCX with `colours`, atomically.
    bool exportPcx(const std::string& path, std::string& error,
                   const palette& colours = gamePalette()) const;

    // Set when the lump's header was read and level 0 lies inside the file (textures of an
    // archive); the cache only reads textures for which this holds.
    bool lumpReadable = false;

  private:
    friend class textureCache;
    void setPixels(pixelBuffer pixels, bool atArchiveSize);

    pixelBuffer data;
    pixelBuffer rgb;
    // The buffer holds width x height pixels (not stretched).
    bool archiveSized = false;
};

// One mip level `level` (1 to 3) of w x h pixels: each 2^level square block becomes the palette
// index nearest to the mean colour of its pixels; blocks that do not fit are left out.
std::vector<uint8_t> makeMip(const uint8_t* pixels, uint32_t w, uint32_t h, int level,
                             const palette& colours);

// The complete lump of a w x h texture: header, level 0 (`pixels`), levels 1 to 3.
std::string buildMiptexLump(std::string_view name, uint32_t w, uint32_t h, const uint8_t* pixels,
                            const palette& colours);
