/*
 * Resolves texture names over an ordered list of archives and tells real textures from
 * placeholders by comparing addresses, not names.
 */
#include "textures/textureArchive.h"

texture* unresolvedTexture() {
    // Built on the first call and the same object afterwards, which is what lets isUnknownTexture
    // recognise it by its address.
    static texture* badText = [] {
        static texture t;
        const pixelBuffer pattern = checkerboard(255);
        t.buildInMemory("BADTEXT", pattern->data(), PATTERN_SIZE, PATTERN_SIZE);
        return &t;
    }();
    return badText;
}

texture* resolveTexture(const wadList& wads, std::string_view name) {
    texture* found = unresolvedTexture();
    for (textureArchive* archive : wads) {
        found = archive->findTexture(name);
        if (!archive->isPlaceholder(found))
            return found;
    }
    return found;
}

bool isPlaceholderIn(const wadList& wads, const texture* t) {
    for (const textureArchive* archive : wads)
        if (archive->isPlaceholder(t))
            return true;
    return false;
}

bool isUnknownTexture(const wadList& wads, const texture* t) {
    return !t || t == unresolvedTexture() || isPlaceholderIn(wads, t);
}
