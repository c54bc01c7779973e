// Feeds arbitrary bytes to the palette reader as the content of a palette file, in any of its
// three layouts, with gammas taken from the first bytes. The reader must neither crash nor read
// outside the bytes, and always yields a complete palette.

#include "textures/palette.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gammaSettings gamma;
    if (size >= 4) {
        std::memcpy(&gamma.red, data, sizeof(float));
        gamma.green = gamma.red * 0.5f;
    }
    const palette p =
        parsePalette(std::string_view(reinterpret_cast<const char*>(data), size), gamma);
    for (const paletteEntry& e : p.entries)
        if (e.flags != 1)
            __builtin_trap();
    return 0;
}
