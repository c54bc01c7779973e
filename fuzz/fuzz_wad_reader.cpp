// Feeds arbitrary bytes to the WAD2 reader as an archive file: the directory, every lump header
// and every texture's pixels. The reader must neither crash nor read outside the bytes; what it
// lists must hold together, and every texture must draw (its pixels or the pattern).

#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"
#include "textures/wadFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static silentPrompts silent;
    static scopedPrompts installed(silent);

    textureSettings settings;
    settings.textureCacheSize = 3; // small, so eviction runs too
    wadFile archive(settings);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!archive.openSource(memorySource(bytes), "fuzz.wad")) {
        if (archive.textureCount() != 0 || archive.openError().empty())
            __builtin_trap();
        return 0;
    }
    if (archive.directory().size() > size / WAD_ENTRY_SIZE)
        __builtin_trap();
    for (std::size_t i = 0; i < archive.directory().size(); ++i) {
        texture* t = archive.textureOfEntry(i);
        if (!t)
            continue;
        if (archive.findTexture(t->name) == archive.badTexture() && !t->name.empty())
            __builtin_trap();
        const pixelBuffer p = t->pixels();
        if (!p || p->size() != std::size_t(t->renderWidth) * t->renderHeight)
            __builtin_trap();
        std::vector<uint8_t> level0;
        if (t->archivePixels(level0) && level0.size() != std::size_t(t->width) * t->height)
            __builtin_trap();
        archive.animFrame(t, 3);
    }
    if (archive.cachedCount() > archive.capacity())
        __builtin_trap();
    return 0;
}
