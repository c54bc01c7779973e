/*
 * Converts between PCX files and palette indices, and moves textures in and out of archives by way
 * of them. An import reads the file, decodes it and maps its colours to the given palette before
 * it touches the texture; then it either rewrites the texture in its archive or turns it into an
 * in-memory one. An export takes the pixels at archive size, encodes them and writes the file
 * atomically. Failures come back as false with a reason in `error`.
 */
#include "textures/pcx.h"

#include "platform/atomicFile.h"
#include "textures/texture.h"
#include "textures/textureCache.h"
#include "textures/wadFormat.h"

#include <fstream>
#include <sstream>

bool decodePcx(std::string_view bytes, pcxImage& out, std::string& error) {
    // 128 + 1 + 768 = 897 bytes. The fixed header offsets and the palette position below rely on
    // this minimum.
    if (bytes.size() < PCX_HEADER_SIZE + 1 + BINARY_PALETTE_SIZE) {
        error = "the file is too short for a 256-colour PCX";
        return false;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    if (b[0] != 10 || b[1] != 5 || b[3] != 8 || b[65] != 1) {
        error = "not a 256-colour PCX (version 5, 8 bits per pixel, one plane)";
        return false;
    }
    const uint32_t xmin = readLittle16(b + 4), ymin = readLittle16(b + 6);
    const uint32_t xmax = readLittle16(b + 8), ymax = readLittle16(b + 10);
    const uint32_t bytesPerLine = readLittle16(b + 66);
    if (xmax < xmin || ymax < ymin) {
        error = "the image has no size";
        return false;
    }
    // The corners are inclusive: xmin 0 and xmax 63 make a width of 64. In 32 bits the largest
    // result, 65536, does not wrap and is refused by the next test.
    const uint32_t w = xmax - xmin + 1, h = ymax - ymin + 1;
    // Must come before the pixels are allocated, since the sizes are whatever the header claims.
    if (w > MAX_TEXTURE_SIDE || h > MAX_TEXTURE_SIDE || uint64_t(w) * h > MAX_PCX_PIXELS) {
        error = "the image is too large for a texture";
        return false;
    }
    // As w is at least 1, passing this test also means bytesPerLine is not 0, which the division
    // and remainder in `put` depend on.
    if (bytesPerLine < w) {
        error = "the rows are shorter than the image is wide";
        return false;
    }
    const std::size_t paletteAt = bytes.size() - BINARY_PALETTE_SIZE;
    if (b[paletteAt - 1] != PCX_PALETTE_MARKER) {
        error = "the file has no 256-colour palette";
        return false;
    }

    // `out` is first written here, so a refused file leaves it as it was.
    out.width = w;
    out.height = h;
    out.pixels.assign(std::size_t(w) * h, 0);
    // The image data is one run-length stream of h rows of bytesPerLine bytes; what lies beyond
    // the width in a row is padding.
    const std::size_t end = paletteAt - 1;
    const uint64_t total = uint64_t(bytesPerLine) * h;
    std::size_t at = PCX_HEADER_SIZE;
    uint64_t produced = 0;
    // Stores a run, skipping the padding. With 4 bytes per line and a width of 3, stream position
    // 5 is row 1, column 1, so pixel 4; position 3 is padding and is dropped.
    auto put = [&](uint8_t value, uint64_t count) {
        // Cuts a run that goes past the last row, which would otherwise write beyond the pixels.
        count = std::min(count, total - produced);
        for (uint64_t i = 0; i < count; ++i, ++produced) {
            const uint64_t x = produced % bytesPerLine;
            if (x < w)
                out.pixels[std::size_t(produced / bytesPerLine) * w + std::size_t(x)] = value;
        }
    };
    while (produced < total && at < end) {
        const uint8_t c = b[at++];
        // The top two bits mark a run and the low six hold its length: 0xC5 0x07 stands for five
        // bytes of 7. A length of 0 consumes its value byte and produces nothing.
        if (c >= 0xC0) {
            if (at >= end)
                break;
            put(b[at++], c & 0x3F);
        } else {
            put(c, 1);
        }
    }
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        out.colours[i] = {b[paletteAt + 3 * i], b[paletteAt + 3 * i + 1], b[paletteAt + 3 * i + 2],
                          1};
    return true;
}

std::string encodePcx(uint32_t w, uint32_t h, const uint8_t* pixels, const palette& colours) {
    // Rounds up to even: 5 becomes 6, and 6 stays 6.
    const uint32_t bytesPerLine = (w + 1) & ~1u;
    uint8_t header[PCX_HEADER_SIZE] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    // The far corner is inclusive, so w and h must be at least 1. The near corner stays 0, 0 from
    // the cleared header.
    writeLittle16(header + 8, uint16_t(w - 1));
    writeLittle16(header + 10, uint16_t(h - 1));
    // decodePcx does not read this field, nor those at 2, 14 and 68; they are filled in for other
    // programs.
    writeLittle16(header + 12, 96);
    writeLittle16(header + 14, 96);
    header[65] = 1;
    writeLittle16(header + 66, uint16_t(bytesPerLine));
    writeLittle16(header + 68, 1);
    std::string out(reinterpret_cast<const char*>(header), sizeof header);

    std::vector<uint8_t> row(bytesPerLine, 0);
    for (uint32_t y = 0; y < h; ++y) {
        // Copies w bytes only, so for an odd width the last byte of the row keeps its 0.
        std::copy_n(pixels + std::size_t(y) * w, w, row.begin());
        for (uint32_t x = 0; x < bytesPerLine;) {
            const uint8_t value = row[x];
            uint32_t run = 1;
            // 63 is the most that six bits can hold. Stopping at the row end keeps runs from
            // crossing rows.
            while (x + run < bytesPerLine && run < 63 && row[x + run] == value)
                ++run;
            // A lone byte from 0xC0 up needs a run of one: 200 is written as 0xC1 0xC8, because
            // bare it would be read as a run length.
            if (run == 1 && value < 0xC0) {
                out += char(value);
            } else {
                out += char(0xC0 + run);
                out += char(value);
            }
            x += run;
        }
    }
    out += char(PCX_PALETTE_MARKER);
    for (const paletteEntry& e : colours.entries) {
        out += char(e.red);
        out += char(e.green);
        out += char(e.blue);
    }
    return out;
}

std::array<uint8_t, PALETTE_COLOURS> pcxColourMap(const pcxImage& image, const palette& colours) {
    std::array<uint8_t, PALETTE_COLOURS> map{};
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i) {
        const paletteEntry& c = image.colours[i];
        const paletteEntry& own = colours[i];
        map[i] = (c.red == own.red && c.green == own.green && c.blue == own.blue)
                     ? uint8_t(i)
                     : colours.nearestColour(c.red, c.green, c.blue);
    }
    return map;
}

namespace {
bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    // An empty file passes here with an empty string; decodePcx then refuses it as too short.
    if (in.bad())
        return false;
    out = std::move(s).str();
    return true;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place is kept, so ".pcx" remains a name instead of becoming empty.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
} // namespace

bool texture::importPcx(const std::string& path, bool sameSize, std::string& error,
                        const palette& colours) {
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    pcxImage image;
    if (!decodePcx(bytes, image, error))
        return false;
    if (sameSize && (image.width != width || image.height != height)) {
        error = "the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                ", the texture " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    const auto map = pcxColourMap(image, colours);
    // Rewrites the indices in place, so this must run exactly once: a second pass would map
    // already mapped indices.
    for (uint8_t& p : image.pixels)
        p = map[p];
    // The size was checked above, so the archive's texture can be replaced under its present name.
    // Without `sameSize`, the texture takes the file's name and dimensions instead.
    if (sameSize) {
        if (!owner) {
            error = "the texture belongs to no archive";
            return false;
        }
        if (!owner->rewriteTexture(this, image.pixels)) {
            error = owner->editError();
            return false;
        }
        return true;
    }
    // decodePcx has limited both sides to MAX_TEXTURE_SIDE, so the casts to 16 bits lose nothing.
    buildInMemory(baseName(path), image.pixels.data(), uint16_t(image.width),
                  uint16_t(image.height));
    return true;
}

bool texture::exportPcx(const std::string& path, std::string& error, const palette& colours) const {
    std::vector<uint8_t> source;
    if (!archivePixels(source)) {
        error = "the pixels of " + name + " cannot be read";
        return false;
    }
    // The file carries the whole of `colours`, so importing it with the same palette gives each
    // pixel its old index, even where a colour occurs twice.
    return writeFileAtomically(path, encodePcx(width, height, source.data(), colours), error);
}
