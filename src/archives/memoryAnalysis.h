#pragma once
// The memory estimate: for each open map the bytes of its entity and face records, of its faces'
// lit images and of its windings; for each open texture archive the bytes of its cached textures
// and the extra RGB copies the OpenGL camera keeps; and the grand total.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class mapEntity;
class textureArchive;
struct face;

// A face's lit image of the lighting preview, when it has one.
struct lightmapSize {
    uint32_t width = 0;
    uint32_t height = 0;
};
// The lit image of a face (the lighting preview's store answers it), none when it has no lit
// image; without a function no face has one and lightmaps count 0.
using faceLightmapFunction = std::function<std::optional<lightmapSize>(const face&)>;

// One texture held in an archive's cache.
struct cachedTextureSize {
    uint32_t renderWidth = 0;
    uint32_t renderHeight = 0;
    bool hasRgbData = false;
};
// The textures an archive holds in its cache now.
using archiveCacheFunction = std::function<std::vector<cachedTextureSize>(const textureArchive&)>;
// The answer of the texture cache itself (a WAD2 archive's cache; other archives hold none): what
// the report counts unless it is given another.
std::vector<cachedTextureSize> cachedTexturesOf(const textureArchive& archive);

struct mapMemory {
    std::string name; // the worldspawn's "message", or "Unnamed"
    uint64_t structures = 0;
    uint64_t lightmaps = 0;
    uint64_t windings = 0;
};

struct archiveMemory {
    std::string fileName;
    uint64_t textures = 0;
    uint64_t extra = 0;
};

struct memoryReport {
    std::vector<mapMemory> maps;
    mapMemory mapTotal;
    std::vector<archiveMemory> archives;
    archiveMemory archiveTotal;
    // structures + lightmaps + windings + textures; the extra memory is not part of it.
    uint64_t total = 0;

    // List 103: "%s - structures: %lu, lightmaps: %lu, windings: %lu" per map, then the "Total"
    // line.
    std::vector<std::string> mapLines() const;
    // List 102: "%s - textures: %lu, extra OpenGl memory: %lu" per archive, then the "Total" line.
    std::vector<std::string> archiveLines() const;
    // Control 150.
    std::string totalText() const;
};

mapMemory measureMap(const mapEntity& document, const faceLightmapFunction& lightmaps = {});
archiveMemory measureArchive(const textureArchive& archive,
                             const archiveCacheFunction& cache = cachedTexturesOf);
memoryReport analyseMemory(const std::vector<const mapEntity*>& documents,
                           const std::vector<const textureArchive*>& archives,
                           const faceLightmapFunction& lightmaps = {},
                           const archiveCacheFunction& cache = cachedTexturesOf);
