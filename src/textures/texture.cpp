/*
 * Holds a texture's pixels as palette indices, loads them from an archive or from memory, and
 * derives RGB data, flat colours and mip levels from them. A texture has an archive size and a
 * render size; readPixels stretches from one to the other when they differ, and `archiveSized`
 * records which of the two the held pixels have. Changes of pixels here go through setPixels,
 * which keeps the cached RGB copy in step. A texture that cannot be loaded shows a shared
 * checkerboard instead.
 */
#include "textures/texture.h"

#include "textures/textureCache.h"

#include <algorithm>
#include <unordered_map>

// The smallest power of two that holds `size`, from 4 up to the cap: 0 gives 4, 64 stays 64 and
// 100 gives 128.
uint16_t renderSizeFor(uint32_t size) {
    uint32_t p = 4;
    while (p < size && p < MAX_TEXTURE_SIDE)
        p <<= 1;
    return uint16_t(p);
}

pixelBuffer checkerboard(uint8_t lit) {
    auto p = std::make_shared<std::vector<uint8_t>>(std::size_t(PATTERN_SIZE) * PATTERN_SIZE);
    for (std::size_t y = 0; y < PATTERN_SIZE; ++y)
        for (std::size_t x = 0; x < PATTERN_SIZE; ++x)
            (*p)[y * PATTERN_SIZE + x] = ((x + y) % 2 == 0) ? lit : 0;
    return p;
}

// One buffer shared by the textures that could not be loaded, so its bytes must not be changed
// through any of them.
const pixelBuffer& unloadablePattern() {
    static const pixelBuffer pattern = checkerboard(208);
    return pattern;
}

texture::texture(std::string name) : name(std::move(name)) {}

texture::~texture() = default;

void texture::setPinned(bool on) {
    flags = on ? uint16_t(flags | PINNED) : uint16_t(flags & ~PINNED);
}

pixelBuffer texture::pixels() {
    if (owner)
        owner->loadData(*this);
    // Covers a texture with no owner as well as a load that left nothing, so callers get a buffer
    // and never null.
    if (!data)
        markUnloadable();
    return data;
}

pixelBuffer texture::rgbData(const palette& colours) {
    // The cached copy is returned whatever `colours` is; the palette counts only when the copy is
    // built. setPixels drops it.
    if (rgb)
        return rgb;
    const pixelBuffer indices = pixels();
    auto out = std::make_shared<std::vector<uint8_t>>(indices->size() * 3);
    for (std::size_t i = 0; i < indices->size(); ++i) {
        const paletteEntry& e = colours[(*indices)[i]];
        (*out)[3 * i] = e.red;
        (*out)[3 * i + 1] = e.green;
        (*out)[3 * i + 2] = e.blue;
    }
    rgb = out;
    return rgb;
}

void texture::setPixels(pixelBuffer pixels, bool atArchiveSize) {
    data = std::move(pixels);
    rgb.reset();
    archiveSized = atArchiveSize;
}

// Only the render size changes; width and height keep the archive's values. Being fixed, the
// texture is then skipped by readPixels and freePixels, so the failed load is not repeated.
void texture::markUnloadable() {
    flags |= FIXED;
    renderWidth = PATTERN_SIZE;
    renderHeight = PATTERN_SIZE;
    setPixels(unloadablePattern(), false);
}

void texture::readPixels(const archiveSource* file, uint32_t maxPixels) {
    // A pinned texture that has no pixels yet is still loaded; one that has them keeps them.
    if (isFixed() || (isPinned() && data))
        return;
    // Multiplied in 64 bits so that the comparison with the limit sees the true count.
    const uint64_t count = uint64_t(width) * height;
    if (!file || !lumpReadable || count == 0 || count > maxPixels) {
        markUnloadable();
        return;
    }
    std::vector<uint8_t> level0;
    try {
        level0.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        markUnloadable();
        return;
    }
    // The full-size level begins straight after the miptex header.
    if (!file->readAt(uint64_t(entry.offset) + MIPTEX_HEADER_SIZE, level0.data(), level0.size())) {
        markUnloadable();
        return;
    }
    if (width == renderWidth && height == renderHeight) {
        setPixels(std::make_shared<std::vector<uint8_t>>(std::move(level0)), true);
        return;
    }
    // Nearest sampling with the ratios in floating point, as the stretch has always been done.
    auto stretched =
        std::make_shared<std::vector<uint8_t>>(std::size_t(renderWidth) * renderHeight);
    // Stretching 48 rows to 64 gives a ratio of 0.75: output row 5 takes row 3 (3.75 truncated)
    // and row 63 takes row 47. The clamp to the last row guards against rounding in the product.
    const float rowRatio = float(height) / float(renderHeight);
    const float columnRatio = float(width) / float(renderWidth);
    for (uint32_t y = 0; y < renderHeight; ++y) {
        const uint32_t sy = std::min<uint32_t>(uint32_t(rowRatio * float(y)), height - 1u);
        const uint8_t* row = level0.data() + std::size_t(sy) * width;
        uint8_t* out = stretched->data() + std::size_t(y) * renderWidth;
        for (uint32_t x = 0; x < renderWidth; ++x)
            out[x] = row[std::min<uint32_t>(uint32_t(columnRatio * float(x)), width - 1u)];
    }
    // Marked as not archive-sized, so archivePixels reads the file again and does not hand out
    // stretched pixels.
    setPixels(std::move(stretched), false);
}

void texture::freePixels() {
    if (isFixed() || isPinned())
        return;
    setPixels(nullptr, false);
}

void texture::buildInMemory(std::string_view newName, const uint8_t* source, uint16_t w,
                            uint16_t h) {
    // Done before the name and entry change, while the owner can still see the texture as it was
    // cached.
    if (owner)
        owner->uncacheTexture(this);
    name = std::string(newName.substr(0, MAX_TEXTURE_NAME));
    entry.setName(name);
    entry.offset = 0;
    entry.diskSize = 0;
    entry.size = 0;
    width = renderWidth = w;
    height = renderHeight = h;
    // No lump stands behind these pixels any more. FIXED keeps freePixels from dropping the only
    // copy, and archivePixels can serve it because it is stored as archive-sized.
    lumpReadable = false;
    flags |= FIXED;
    setPixels(std::make_shared<std::vector<uint8_t>>(source, source + std::size_t(w) * h), true);
}

bool texture::archivePixels(std::vector<uint8_t>& out) const {
    const std::size_t count = std::size_t(width) * height;
    // Held pixels are used only at archive size; otherwise the lump is read. The object itself is
    // not changed either way.
    if (data && archiveSized && data->size() == count) {
        out = *data;
        return true;
    }
    const archiveSource* file = owner ? owner->file() : nullptr;
    if (!file || !lumpReadable || count == 0)
        return false;
    // `out` is resized before the read, so after a false answer its contents mean nothing.
    out.resize(count);
    return file->readAt(uint64_t(entry.offset) + MIPTEX_HEADER_SIZE, out.data(), count);
}

void texture::computeFlatColour(bool mean, const palette& colours) {
    // Loads nothing itself: without pixels the colour stays as it was and is not marked as known.
    if (!data || data->empty())
        return;
    flatColourKnown = true;
    if (mean) {
        uint64_t r = 0, g = 0, b = 0;
        for (uint8_t i : *data) {
            r += colours[i].red;
            g += colours[i].green;
            b += colours[i].blue;
        }
        const uint64_t n = data->size();
        flatColour = {uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)};
        return;
    }
    // Finds the most frequent index in one pass. On equal counts the index that reached the count
    // first stays: 5, 7, 7, 5 gives 7.
    std::array<uint32_t, PALETTE_COLOURS> counts{};
    uint8_t best = 0;
    for (uint8_t i : *data)
        if (++counts[i] > counts[best])
            best = i;
    flatColour = {colours[best].red, colours[best].green, colours[best].blue};
}

std::vector<uint8_t> makeMip(const uint8_t* pixels, uint32_t w, uint32_t h, int level,
                             const palette& colours) {
    // Each output pixel averages a block of step by step pixels: 2, 4 or 8 a side for levels 1 to
    // 3. Columns and rows that do not fill a block are left out, which matches the w >> level by h
    // >> level size.
    const uint32_t step = 1u << level;
    std::vector<uint8_t> out;
    out.reserve(std::size_t(w >> level) * (h >> level));
    // Textures repeat colours; remembering each average's nearest index saves most searches.
    std::unordered_map<uint32_t, uint8_t> nearest;
    const uint32_t area = step * step;
    for (uint32_t y = 0; y + step <= h; y += step)
        for (uint32_t x = 0; x + step <= w; x += step) {
            uint32_t r = 0, g = 0, b = 0;
            for (uint32_t dy = 0; dy < step; ++dy) {
                const uint8_t* row = pixels + std::size_t(y + dy) * w + x;
                for (uint32_t dx = 0; dx < step; ++dx) {
                    const paletteEntry& e = colours[row[dx]];
                    r += e.red;
                    g += e.green;
                    b += e.blue;
                }
            }
            // The averages are truncated: reds of 10, 10, 10 and 13 sum to 43 and give 10. Each
            // stays within 8 bits, so the three fit the key without overlap.
            r /= area;
            g /= area;
            b /= area;
            const uint32_t key = r << 16 | g << 8 | b;
            auto it = nearest.find(key);
            if (it == nearest.end())
                it = nearest.emplace(key, colours.nearestColour(int(r), int(g), int(b))).first;
            out.push_back(it->second);
        }
    return out;
}

std::string buildMiptexLump(std::string_view name, uint32_t w, uint32_t h, const uint8_t* pixels,
                            const palette& colours) {
    std::string lump;
    lump.reserve(miptexLumpSize(w, h));
    const auto header = makeMiptexHeader(name, w, h);
    lump.append(reinterpret_cast<const char*>(header.data()), header.size());
    lump.append(reinterpret_cast<const char*>(pixels), std::size_t(w) * h);
    // Each level is averaged from the full-size pixels, not from the level before, so palette
    // rounding does not build up. For 16 x 16 the pixel data is 256 + 64 + 16 + 4 = 340 bytes
    // after the header.
    for (int level = 1; level <= 3; ++level) {
        const std::vector<uint8_t> mip = makeMip(pixels, w, h, level, colours);
        lump.append(reinterpret_cast<const char*>(mip.data()), mip.size());
    }
    return lump;
}
