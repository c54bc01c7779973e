#pragma once
// The 2,000-texture archive of the texture benchmarks, written once per run to a temporary
// folder with the editor's own writer: 64 x 64 textures, every fourth one 48 x 80 (so decoding
// stretches it), each with pixels of its own, so their flat colours differ.

#include "textures/textureCache.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

inline constexpr std::size_t ARCHIVE_TEXTURES = 2000;

class benchArchive {
  public:
    benchArchive() {
        char pattern[] = "/tmp/cindral-bench-wad-XXXXXX";
        dir = ::mkdtemp(pattern);
        path = dir + "/big.wad";
        setGamePalette(palette::grey());
        std::string error;
        if (!textureCache::createArchive(path, error))
            return;
        textureCache archive(1);
        if (!archive.openArchive(path))
            return;
        std::vector<std::unique_ptr<texture>> textures;
        for (std::size_t i = 0; i < ARCHIVE_TEXTURES; ++i) {
            const bool stretched = i % 4 == 3;
            const uint16_t w = stretched ? 48 : 64, h = stretched ? 80 : 64;
            std::vector<uint8_t> pixels(std::size_t(w) * h);
            for (std::size_t p = 0; p < pixels.size(); ++p)
                pixels[p] = uint8_t((p * 7 + i * 13 + (p / w) * 3) & 0xff);
            auto t = std::make_unique<texture>();
            t->buildInMemory("tex" + std::to_string(i), pixels.data(), w, h);
            textures.push_back(std::move(t));
        }
        ok = archive.insertTextures(textures);
    }
    ~benchArchive() { std::filesystem::remove_all(dir); }

    std::string dir;
    std::string path;
    bool ok = false;
};

inline const benchArchive& archiveFile() {
    static benchArchive a;
    return a;
}
