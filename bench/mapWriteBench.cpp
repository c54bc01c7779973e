// Map writing speed: the synthetic maps written in both formats, as text in memory (the writer
// alone) and as a file through the safe save (temporary file, checked writes, sync, rename).
//
// The map is read once, outside the timed region. Each write sets the worldspawn keys again, as a
// save does; after the first write they no longer change, so every iteration writes the same
// text.

#include "app/resources.h"
#include "benchDocuments.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/mapWriter.h"
#include "platform/fileBuffer.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"
#include "syntheticMap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned WRITE_MAP_SEED = 1;

// The synthetic map of `brushes` brushes, read once per run, as the editor holds it.
mapEntity& syntheticDocument(int brushes) {
    static silentPrompts quiet;
    static scopedPrompts useQuiet(quiet);
    static std::map<int, std::unique_ptr<openedMap>> read;
    auto it = read.find(brushes);
    if (it == read.end())
        it = read.emplace(brushes, openSyntheticMap(brushes, WRITE_MAP_SEED)).first;
    return *it->second->doc;
}

void report(benchmark::State& state, std::size_t bytes, int brushes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["brushes"] = brushes;
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

template <bool extended> void writeText(benchmark::State& state) {
    const int brushes = static_cast<int>(state.range(0));
    mapEntity& document = syntheticDocument(brushes);
    std::string text;
    std::string error;
    for (auto _ : state) {
        const bool ok =
            extended ? writeXmp(document, {}, text, error) : writeMap(document, {}, 0, text, error);
        if (!ok)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(text.data());
    }
    report(state, text.size(), brushes);
}

template <bool extended> void writeFile(benchmark::State& state) {
    const int brushes = static_cast<int>(state.range(0));
    mapEntity& document = syntheticDocument(brushes);
    const std::string name =
        "/tmp/cindral-write-bench-" + std::to_string(::getpid()) + (extended ? ".xmp" : ".map");
    std::string error;
    for (auto _ : state) {
        const bool ok = extended ? writeXmpFile(document, name, {}, error)
                                 : writeMapFile(document, name, {}, 0, error);
        if (!ok)
            state.SkipWithError(error.c_str());
    }
    std::string text;
    extended ? writeXmp(document, {}, text, error) : writeMap(document, {}, 0, text, error);
    report(state, text.size(), brushes);
    std::remove(name.c_str());
}

void BM_WriteMapText(benchmark::State& state) {
    writeText<false>(state);
}
BENCHMARK(BM_WriteMapText)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteXmpText(benchmark::State& state) {
    writeText<true>(state);
}
BENCHMARK(BM_WriteXmpText)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteMapFile(benchmark::State& state) {
    writeFile<false>(state);
}
BENCHMARK(BM_WriteMapFile)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteXmpFile(benchmark::State& state) {
    writeFile<true>(state);
}
BENCHMARK(BM_WriteXmpFile)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
