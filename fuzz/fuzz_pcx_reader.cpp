// Feeds arbitrary bytes to the PCX reader as an image file. The reader must neither crash nor
// read outside the bytes; an image it accepts must survive our writer and come back the same.

#include "textures/pcx.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const palette grey = palette::grey();
    pcxImage image;
    std::string error;
    if (!decodePcx(std::string_view(reinterpret_cast<const char*>(data), size), image, error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    if (image.pixels.size() != std::size_t(image.width) * image.height)
        __builtin_trap();
    const auto map = pcxColourMap(image, grey);
    (void)map;
    pcxImage again;
    if (!decodePcx(encodePcx(image.width, image.height, image.pixels.data(), grey), again, error) ||
        again.pixels != image.pixels)
        __builtin_trap();
    return 0;
}
