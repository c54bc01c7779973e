// cindral-assetgen OUTDIR: writes the shipped palette ("quake.pal") and default texture archive
// ("quake.wad") into OUTDIR, with the editor's own palette writer and WAD editing code.

#include "platform/atomicFile.h"
#include "proceduralAssets.h"
#include "textures/palette.h"
#include "textures/textureCache.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cindral-assetgen OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    if (dir.back() != '/')
        dir += '/';
    std::string error;
    const palette colours = shippedPalette();
    if (!writeFileAtomically(dir + PALETTE_FILE_NAME, paletteText(colours), error)) {
        std::fprintf(stderr, "cindral-assetgen: %s\n", error.c_str());
        return 1;
    }
    // The mip levels are matched to this palette when the lumps are written.
    setGamePalette(colours);

    const std::string wad = dir + "quake.wad";
    if (!textureCache::createArchive(wad, error)) {
        std::fprintf(stderr, "cindral-assetgen: %s\n", error.c_str());
        return 1;
    }
    textureCache archive(1);
    if (!archive.openArchive(wad)) {
        std::fprintf(stderr, "cindral-assetgen: %s\n", archive.openError().c_str());
        return 1;
    }
    std::vector<std::unique_ptr<texture>> textures;
    for (const proceduralTexture& p : shippedTextures()) {
        auto t = std::make_unique<texture>();
        t->buildInMemory(p.name, p.pixels.data(), p.width, p.height);
        textures.push_back(std::move(t));
    }
    if (!archive.insertTextures(textures)) {
        std::fprintf(stderr, "cindral-assetgen: %s\n", archive.editError().c_str());
        return 1;
    }
    return 0;
}
