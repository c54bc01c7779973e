#pragma once
// The editor's shipped defaults, made by our own code: a palette of sixteen colour ramps and a
// set of tiling textures named as Quake mappers expect, drawn from deterministic noise so every
// build produces the same bytes.

#include "textures/palette.h"

#include <cstdint>
#include <string>
#include <vector>

// Sixteen ramps of sixteen shades, dark to light: grey, brown, sand, brick, rust, yellow, olive,
// green, slime, teal, steel, blue, purple, magenta, stone and fire. Every colour occurs once, so
// a PCX written with it reads back to the same indices.
palette shippedPalette();

struct proceduralTexture {
    std::string name;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels; // indices into shippedPalette()
};

std::vector<proceduralTexture> shippedTextures();
