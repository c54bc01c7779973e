#pragma once
// Single-image, 256-colour PCX files: how a texture leaves an archive for a paint program and
// comes back. Only the layout the editor writes and the paint programs of the game's era write
// is read: manufacturer 10, version 5, 8 bits per pixel, one plane, run-length encoding, the
// palette as the last 769 bytes (a marker byte 12 and 256 times red, green, blue).

#include "textures/palette.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t PCX_HEADER_SIZE = 128;
constexpr uint8_t PCX_PALETTE_MARKER = 12;
// The largest image read, in pixels: a texture side is at most 32768, and a few bytes of a
// hostile file must not claim gigabytes.
constexpr uint32_t MAX_PCX_PIXELS = 16u << 20;

struct pcxImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width x height indices into `colours`, rows from the top
    std::array<paletteEntry, PALETTE_COLOURS> colours{};
};

// Decodes `bytes`. Each row is decoded to the header's bytes per line (runs may cross rows) and
// cut to the width; decoding stops at the end of the data, leaving the rest 0. False, with the
// reason in `error`, for anything else than the layout above.
bool decodePcx(std::string_view bytes, pcxImage& out, std::string& error);

// Encodes w x h pixels with `colours`: rows padded to an even length with 0, runs of up to 63
// equal bytes inside a row, a single byte below 0xC0 written bare.
std::string encodePcx(uint32_t w, uint32_t h, const uint8_t* pixels, const palette& colours);

// The index of `colours` for each index of the image's palette: an index whose PCX colour is the
// palette's own colour at that index stays itself (the palette may hold a colour twice, and the
// image's author chose this one); any other gets the nearest colour.
std::array<uint8_t, PALETTE_COLOURS> pcxColourMap(const pcxImage& image, const palette& colours);
