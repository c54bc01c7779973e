#pragma once
// The game palette: every texture pixel is an index into its 256 colours. One palette serves the
// whole process; it is read from "quake.pal" through the search path and passed through a gamma
// curve per channel, and every colour table the drawing code needs derives from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t PALETTE_COLOURS = 256;
inline constexpr char PALETTE_FILE_NAME[] = "quake.pal";
// Bytes of a text palette before its first number: the first line of our own format.
constexpr std::size_t PALETTE_TEXT_SKIP = 17;
// A binary palette (the game's palette.lmp): 256 times red, green, blue.
constexpr std::size_t BINARY_PALETTE_SIZE = 3 * PALETTE_COLOURS;

// Red, green, blue and flags (always 1, "read-only" to the retained-mode renderer).
struct paletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 1;

    bool operator==(const paletteEntry&) const = default;
};

struct gammaSettings {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
};

// The OpenGL index-to-colour maps: component / 255 per index.
struct glIndexMaps {
    std::array<float, PALETTE_COLOURS> red{};
    std::array<float, PALETTE_COLOURS> green{};
    std::array<float, PALETTE_COLOURS> blue{};
};

class palette {
  public:
    std::array<paletteEntry, PALETTE_COLOURS> entries{};

    const paletteEntry& operator[](std::size_t i) const { return entries[i]; }
    paletteEntry& operator[](std::size_t i) { return entries[i]; }

    // The index whose colour is closest (squared distance); an exact match returns at once and
    // ties go to the lowest index.
    uint8_t nearestColour(int red, int green, int blue) const;

    // Entry i = (i, i, i): the fallback palette and the lightmap palette.
    static palette grey();

    // The colour table of an 8-bit image as Qt wants it (QImage::Format_Indexed8): 0xffRRGGBB.
    std::array<uint32_t, PALETTE_COLOURS> rgbTable() const;
    // The colour table of an 8-bit device-independent bitmap: blue, green, red, 0 per entry.
    std::array<uint8_t, 4 * PALETTE_COLOURS> bitmapColourTable() const;
    glIndexMaps indexMaps() const;

    bool operator==(const palette&) const = default;
};

// The gamma curve of one channel: g * v^(1 - ln g / ln 255), truncated. 0 and 255 map to
// themselves; a gamma that is not a finite positive number counts as 1.
uint8_t gammaCurve(float gamma, uint8_t value);

// The colours of a palette file's content, with the gamma applied. Three layouts are read: the
// binary 768-byte palette of the game; a JASC-PAL text (three header lines, then the numbers);
// and our own text layout, whose first 17 bytes are skipped unread. Text numbers are the
// tokenizer's words, converted as decimal integers and reduced to 8 bits; a missing number is 0.
palette parsePalette(std::string_view content, const gammaSettings& gamma);

// Our own text layout, as parsePalette reads it.
std::string paletteText(const palette& colours);

// The process-wide palette (grey until the first reload) and the grey one.
const palette& gamePalette();
void setGamePalette(const palette& colours);
const palette& greyPalette();

// Reads "quake.pal" from the first search prefix that yields it (prefix + name, by plain
// concatenation) and makes it the game palette. When no prefix yields it: "Palette file
// quake.pal not found! Setting palette to grayscale. You must reinstall Cindral." (caption
// "Error!"), the palette turns grey and the answer is false.
bool reloadPalette(const std::vector<std::string>& prefixes, const gammaSettings& gamma);
