/*
 * Estimates the memory used by open maps and texture archives and turns the figures into report
 * lines. analyseMemory runs measureMap on each document and measureArchive on each archive, adding
 * every result to the totals as it is stored. Lit image sizes and cached textures are asked for
 * through functions the caller passes in, so the counting does not depend on where they are kept.
 * The text functions read a finished report and calculate nothing themselves.
 */
#include "archives/memoryAnalysis.h"

#include "document/mapEntity.h"
#include "platform/userPrompts.h"
#include "textures/textureArchive.h"
#include "textures/textureCache.h"

namespace {
// Adds the entity and everything below it to `m` without resetting it, so the first call needs a
// fresh mapMemory. The structure figure is the plain size of the records; memory they own
// elsewhere, such as strings, is not in it.
void measure(const entity& e, const faceLightmapFunction& lightmaps, mapMemory& m) {
    m.structures += sizeof(entity);
    for (const auto& f : e.getBrush().getFaces()) {
        m.structures += sizeof(face);
        // Calling an empty std::function throws, hence the test. A lit image counts one byte per
        // pixel, and widening the width first keeps the product in 64 bits.
        if (lightmaps)
            if (const std::optional<lightmapSize> lit = lightmaps(*f))
                m.lightmaps += uint64_t{lit->width} * lit->height;
        // A 32-bit point count and five 32-bit floats per point; a face whose winding was never
        // built holds none.
        if (f->w)
            m.windings += 4 + 20 * uint64_t(f->w->numpoints());
    }
    for (const entity* child : e.getEntityList())
        measure(*child, lightmaps, m);
}

std::string mapLine(const mapMemory& m) {
    // %llu requires unsigned long long, while uint64_t is unsigned long on some platforms, so each
    // value is cast.
    return formatText("%s - structures: %llu, lightmaps: %llu, windings: %llu", m.name.c_str(),
                      static_cast<unsigned long long>(m.structures),
                      static_cast<unsigned long long>(m.lightmaps),
                      static_cast<unsigned long long>(m.windings));
}

std::string archiveLine(const archiveMemory& a) {
    return formatText("%s - textures: %llu, extra OpenGl memory: %llu", a.fileName.c_str(),
                      static_cast<unsigned long long>(a.textures),
                      static_cast<unsigned long long>(a.extra));
}
} // namespace

std::vector<cachedTextureSize> cachedTexturesOf(const textureArchive& archive) {
    std::vector<cachedTextureSize> out;
    // For an archive that is not a textureCache the cast gives null and the list stays empty.
    // Slots without a texture are skipped, so the result can be shorter than cachedCount().
    if (const auto* cache = dynamic_cast<const textureCache*>(&archive))
        for (uint16_t i = 0; i < cache->cachedCount(); ++i)
            if (const texture* t = cache->cachedAt(i))
                out.push_back({t->renderWidth, t->renderHeight, t->hasRgbData()});
    return out;
}

mapMemory measureMap(const mapEntity& document, const faceLightmapFunction& lightmaps) {
    mapMemory m;
    const std::string* message = document.getKey("message");
    m.name = message ? *message : "Unnamed";
    measure(document, lightmaps, m);
    return m;
}

archiveMemory measureArchive(const textureArchive& archive, const archiveCacheFunction& cache) {
    archiveMemory a;
    a.fileName = archive.fileName();
    // An archive measured without a cache function still gets its line in the report, with both
    // figures 0.
    if (!cache)
        return a;
    for (const cachedTextureSize& t : cache(archive)) {
        // One byte per pixel, plus three more when an RGB copy exists: a 64 by 64 texture adds
        // 4096 to textures and, with the copy, 12288 to extra.
        const uint64_t pixels = uint64_t{t.renderWidth} * t.renderHeight;
        a.textures += pixels;
        if (t.hasRgbData)
            a.extra += 3 * pixels;
    }
    return a;
}

memoryReport analyseMemory(const std::vector<const mapEntity*>& documents,
                           const std::vector<const textureArchive*>& archives,
                           const faceLightmapFunction& lightmaps,
                           const archiveCacheFunction& cache) {
    memoryReport r;
    r.mapTotal.name = "Total";
    r.archiveTotal.fileName = "Total";
    for (const mapEntity* d : documents) {
        r.maps.push_back(measureMap(*d, lightmaps));
        r.mapTotal.structures += r.maps.back().structures;
        r.mapTotal.lightmaps += r.maps.back().lightmaps;
        r.mapTotal.windings += r.maps.back().windings;
    }
    for (const textureArchive* a : archives) {
        r.archives.push_back(measureArchive(*a, cache));
        r.archiveTotal.textures += r.archives.back().textures;
        r.archiveTotal.extra += r.archives.back().extra;
    }
    r.total = r.mapTotal.structures + r.mapTotal.lightmaps + r.mapTotal.windings +
              r.archiveTotal.textures;
    return r;
}

std::vector<std::string> memoryReport::mapLines() const {
    std::vector<std::string> lines;
    for (const mapMemory& m : maps)
        lines.push_back(mapLine(m));
    // The total follows even when no map is open, so the list has one line more than there are
    // maps.
    lines.push_back(mapLine(mapTotal));
    return lines;
}

std::vector<std::string> memoryReport::archiveLines() const {
    std::vector<std::string> lines;
    for (const archiveMemory& a : archives)
        lines.push_back(archiveLine(a));
    lines.push_back(archiveLine(archiveTotal));
    return lines;
}

std::string memoryReport::totalText() const {
    return formatText("%llu", static_cast<unsigned long long>(total));
}
