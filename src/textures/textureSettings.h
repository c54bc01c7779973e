#pragma once
// The settings the texture code works with, handed in by the application (which reads them from
// its options), so the texture code does not depend on the options store.

#include <cstdint>

struct textureSettings {
    // Decoded textures kept per archive ("Texture Cache"); the application's default scales with
    // the memory of the machine, 50 is the smallest of those defaults.
    uint16_t textureCacheSize = 50;
    // The largest width x height whose pixels are read ("Max Texture Size").
    uint32_t maxTextureSize = 65536;
    // The flat colour: 1 the mean colour, 0 the most frequent one ("1x1Mip type").
    uint8_t mipType = 1;
    float gammaRed = 1.0f;
    float gammaGreen = 1.0f;
    float gammaBlue = 1.0f;
};
