// The analysis dialogs' work on the 100,000-brush synthetic map: the brush density (192 cells
// counted in one walk), the memory estimate and the map information (counts, the file dates and
// the compiled level's header). Each is what the dialog computes when it opens.

#include "archives/brushDensity.h"
#include "archives/mapInfo.h"
#include "archives/memoryAnalysis.h"
#include "benchDocuments.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned MAP_SEED = 1;

// Opens the map on the first request for a brush count and keeps it until the program ends.
// Benchmarks with the same count share one document, so whatever one of them changes must be put
// back.
openedMap& syntheticDocument(int brushes) {
    static std::map<int, std::unique_ptr<openedMap>> opened;
    auto it = opened.find(brushes);
    if (it == opened.end())
        it = opened.emplace(brushes, openSyntheticMap(brushes, MAP_SEED)).first;
    return *it->second;
}

void BM_densityAnalysis(benchmark::State& state) {
    silentPrompts quiet;
    // Declared after quiet and so destroyed before it. The document is fetched inside this scope
    // and before the loop, which keeps opening it out of the timing.
    const scopedPrompts scope(quiet);
    const mapEntity& doc = *syntheticDocument(static_cast<int>(state.range(0))).doc;
    uint64_t max = 0;
    for (auto _ : state) {
        const densityAnalysis a = analyseDensity(doc);
        max = a.xy.max;
        benchmark::DoNotOptimize(max);
    }
    state.counters["xyMax"] = static_cast<double>(max);
}
BENCHMARK(BM_densityAnalysis)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// For comparison: the same counts with a walk of the map per cell, 192 walks.
void BM_densityWalkPerCell(benchmark::State& state) {
    const mapEntity& doc = *syntheticDocument(static_cast<int>(state.range(0))).doc;
    vec3 mins, maxs;
    mapBounds(doc, mins, maxs);
    for (auto _ : state) {
        uint64_t total = 0;
        for (int pass = 0; pass < 3; ++pass) {
            // Passes 0, 1 and 2 look along axes 2, 1 and 0. The three axis numbers add up to 3,
            // which gives depth as the remaining one.
            const int across = pass == 2 ? 1 : 0;
            const int up = pass == 0 ? 1 : 2;
            const int depth = 3 - across - up;
            for (int r = 0; r < DENSITY_CELLS; ++r)
                for (int c = 0; c < DENSITY_CELLS; ++c) {
                    vec3 lo, hi;
                    lo[depth] = -DENSITY_DEPTH;
                    hi[depth] = DENSITY_DEPTH;
                    const auto edge = [&](int axis, int i) {
                        // The factor is one eighth, so it has to change together with
                        // DENSITY_CELLS. With bounds of -512 and 512, edge 3 lies at -512 + 1024 *
                        // 0.375 = -128, and neighbouring cells share an edge.
                        return mins[axis] +
                               (maxs[axis] - mins[axis]) * static_cast<float>(i) * 0.125f;
                    };
                    lo[up] = edge(up, r);
                    hi[up] = edge(up, r + 1);
                    lo[across] = edge(across, c);
                    hi[across] = edge(across, c + 1);
                    total += countBrushesInCell(doc, lo, hi);
                }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_densityWalkPerCell)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_memoryAnalysis(benchmark::State& state) {
    openedMap& m = syntheticDocument(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const memoryReport r = analyseMemory({m.doc.get()}, {}, {}, cachedTexturesOf);
        benchmark::DoNotOptimize(r.total);
    }
}
BENCHMARK(BM_memoryAnalysis)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The map saved in a folder of its own, with a compiled level beside it.
class savedMap {
  public:
    // The old name is taken in the initialiser list, before the body gives the document its new
    // one.
    explicit savedMap(mapEntity& doc) : doc(doc), previous(doc.getFileName()) {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/cindral-bench-info-XXXXXX";
        folder = ::mkdtemp(pattern);
        std::ofstream(folder + "/synthetic.map") << "{\n}\n";
        // The header takes 4 + 15 * 8 = 124 bytes, followed by 1000 zero bytes.
        std::string bsp(124 + 1000, '\0');
        bsp[0] = 29;
        // Sets only the first byte of each 8-byte entry. Read as a little-endian offset, it places
        // every lump straight after the header, with a length of zero.
        for (int lump = 0; lump < 15; ++lump)
            bsp[4 + 8 * lump] = 124;
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the benchmark reads it.
        std::ofstream(folder + "/synthetic-compile.bsp", std::ios::binary) << bsp;
        doc.setFileName(folder + "/synthetic.map");
    }
    ~savedMap() {
        // The document outlives this object, so it must not keep a name inside the folder removed
        // next.
        doc.setFileName(previous);
        std::filesystem::remove_all(folder);
    }
    // A copy would rename the document and remove the folder a second time.
    savedMap(const savedMap&) = delete;
    savedMap& operator=(const savedMap&) = delete;

  private:
    mapEntity& doc;
    std::string previous;
    std::string folder;
};

void BM_mapInformation(benchmark::State& state) {
    mapEntity& doc = *syntheticDocument(static_cast<int>(state.range(0))).doc;
    // Built before the loop and destroyed after it, so the file work stays out of the timing.
    const savedMap saved(doc);
    std::size_t faces = 0;
    for (auto _ : state) {
        const mapInformation info = gatherMapInformation(doc);
        faces = info.faces;
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_mapInformation)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
