// The Quake lighting preview on one core over the largest id maps, with and without shadows
// (targets: e1m1 with shadows under 3 s, e3m5 under 8 s, either without shadows under 0.5 s).
// The lights are the map's light entities as the shipped class list marks them.

#include "app/resources.h"
#include "benchDocuments.h"
#include "camera/lightFaces.h"
#include "camera/lightingStore.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/fileBuffer.h"
#include "platform/silentPrompts.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

openedMap* litDocument(const std::string& name) {
    static silentPrompts quiet;
    static scopedPrompts useQuiet(quiet);
    static std::map<std::string, std::unique_ptr<openedMap>> opened;
    auto& slot = opened[name];
    if (slot)
        return slot.get();
    slot = openCorpusMap(name, std::string(CINDRAL_ASSETS_DIR) + "/ents.qc");
    return slot.get();
}

void lightMap(benchmark::State& state, const std::string& name, uint32_t flags) {
    openedMap* m = litDocument(name);
    if (!m) {
        state.SkipWithError("corpus map missing");
        return;
    }
    lightingStore store(*m->doc);
    lightingSummary s;
    for (auto _ : state) {
        s = lightFaces(*m->doc, flags, store, nullptr);
        benchmark::DoNotOptimize(store.size());
    }
    state.counters["lights"] = static_cast<double>(s.lights);
    state.counters["litFaces"] = static_cast<double>(s.lit);
}

} // namespace

BENCHMARK_CAPTURE(lightMap, e1m1_shadows, std::string("e1m1"), lightingFlag::shadows)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lightMap, e3m5_shadows, std::string("e3m5"), lightingFlag::shadows)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lightMap, e1m1_noShadows, std::string("e1m1"), 0u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lightMap, e3m5_noShadows, std::string("e3m5"), 0u)->Unit(benchmark::kMillisecond);
