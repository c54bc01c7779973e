#pragma once
// Small archives, palettes and folders for the texture tests. The archive writer here is written
// apart from the editor's: it lays out bytes by hand, so a test can build the odd and broken
// layouts other programs leave, and check the editor's output against an independent reading.

#include "textures/palette.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fixtures {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xff);
}

inline uint32_t get32(const std::string& s, std::size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// A folder removed with everything in it at the end of the test.
struct tempDir {
    tempDir() {
        char pattern[] = "/tmp/cindral-tex-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~tempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// One lump of a test archive.
struct lump {
    std::string name;
    char type = 'D';
    std::string bytes;
};

// A texture lump as the game's tools write it: header, then the four levels (filled with
// `level0` for level 0 and a fixed value for the others, which only the editor's writer derives).
inline lump miptex(const std::string& name, uint32_t w, uint32_t h,
                   const std::vector<uint8_t>& level0) {
    std::string b(16, '\0');
    std::copy(name.begin(), name.end(), b.begin());
    put32(b, w);
    put32(b, h);
    uint32_t at = 40;
    for (int level = 0; level < 4; ++level) {
        put32(b, at);
        at += (w >> level) * (h >> level);
    }
    b.append(level0.begin(), level0.end());
    for (int level = 1; level < 4; ++level)
        b.append(std::size_t((w >> level) * (h >> level)), char(7));
    return {name, 'D', b};
}

// w x h pixels whose value is (x + 3y) mod 256: every position distinguishable.
inline std::vector<uint8_t> ramp(uint32_t w, uint32_t h) {
    std::vector<uint8_t> p(std::size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p[std::size_t(y) * w + x] = uint8_t(x + 3 * y);
    return p;
}

inline lump miptex(const std::string& name, uint32_t w, uint32_t h) {
    return miptex(name, w, h, ramp(w, h));
}

// "WAD2" (or `id`), the lumps one after another from offset 12, then the directory.
inline std::string wadBytes(const std::vector<lump>& lumps, const std::string& id = "WAD2") {
    std::string body;
    std::string dir;
    uint32_t at = 12;
    for (const lump& l : lumps) {
        put32(dir, at);
        put32(dir, uint32_t(l.bytes.size()));
        put32(dir, uint32_t(l.bytes.size()));
        dir += l.type;
        dir += '\0';
        dir.append(2, '\0');
        std::string n(16, '\0');
        std::copy(l.name.begin(), l.name.end(), n.begin());
        dir += n;
        body += l.bytes;
        at += uint32_t(l.bytes.size());
    }
    std::string out = id.substr(0, 4);
    put32(out, uint32_t(lumps.size()));
    put32(out, at);
    return out + body + dir;
}

// The directory as an independent reader sees it.
struct entryView {
    std::string name;
    char type;
    uint32_t offset, diskSize, size;
    uint32_t width = 0, height = 0; // from the lump header, for textures
};

inline std::vector<entryView> readDirectory(const std::string& file) {
    std::vector<entryView> out;
    const uint32_t count = get32(file, 4), dir = get32(file, 8);
    for (uint32_t i = 0; i < count; ++i) {
        const std::size_t e = dir + 32 * i;
        entryView v;
        v.offset = get32(file, e);
        v.diskSize = get32(file, e + 4);
        v.size = get32(file, e + 8);
        v.type = file[e + 12];
        v.name = std::string(file.c_str() + e + 16, strnlen(file.c_str() + e + 16, 16));
        if (v.type == 'D' && v.offset + 40 <= file.size()) {
            v.width = get32(file, v.offset + 16);
            v.height = get32(file, v.offset + 20);
        }
        out.push_back(v);
    }
    return out;
}

// A palette whose colours are all different: red = i.
inline palette distinctPalette() {
    palette p;
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        p.entries[i] = {uint8_t(i), uint8_t((i * 37) & 255), uint8_t((i * 91) & 255), 1};
    return p;
}

// Installs a palette for the test and restores the previous one.
struct scopedPalette {
    explicit scopedPalette(const palette& p) : previous(gamePalette()) { setGamePalette(p); }
    ~scopedPalette() { setGamePalette(previous); }
    palette previous;
};

} // namespace fixtures
