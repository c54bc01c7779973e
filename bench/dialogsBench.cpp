// The searches and checks of the small dialogs on the 100,000-brush synthetic map: Find (every
// brush matches, so the whole selection is replaced; and nothing matches, so every key of every
// entity is compared) with a target under 100 ms, Check Map under 1.5 s, and the Map errors list
// filled with 10,000 lines under 100 ms. The map is opened once per run.

#include "app/mapErrors.h"
#include "benchDocuments.h"
#include "document/mapEntity.h"
#include "edit/findEntities.h"
#include "edit/mapCheck.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"

#ifdef CINDRAL_HAVE_UI
#include "app/ui/mapErrorsDialog.h"
#include "platform/qt/qtApplication.h"
#include "views/viewList.h"
#endif

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int MAP_BRUSHES = 100000;
constexpr unsigned MAP_SEED = 1;

openedMap& syntheticDocument() {
    static silentPrompts quiet;
    static scopedPrompts useQuiet(quiet);
    static const std::unique_ptr<openedMap> m = openSyntheticMap(MAP_BRUSHES, MAP_SEED);
    return *m;
}

void BM_findEveryBrush(benchmark::State& state) {
    mapEntity& doc = *syntheticDocument().doc;
    const findRequest request{"classname", "BRUSH", true, true, false};
    std::size_t found = 0;
    for (auto _ : state)
        found = selectFound(doc, request);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_findEveryBrush)->Unit(benchmark::kMillisecond);

void BM_findNothing(benchmark::State& state) {
    mapEntity& doc = *syntheticDocument().doc;
    const findRequest request{"targetname", "nowhere", true, true, false};
    std::size_t found = 0;
    for (auto _ : state)
        found = selectFound(doc, request);
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_findNothing)->Unit(benchmark::kMillisecond);

void BM_checkMap(benchmark::State& state) {
    mapEntity& doc = *syntheticDocument().doc;
    std::size_t errors = 0;
    for (auto _ : state)
        errors = checkMap(doc, NORMAL_CHECK_TOLERANCE).size();
    state.counters["errors"] = static_cast<double>(errors);
}
BENCHMARK(BM_checkMap)->Unit(benchmark::kMillisecond);

#ifdef CINDRAL_HAVE_UI
void BM_fillTenThousandErrorLines(benchmark::State& state) {
    ensureQtApplication();
    mapEntity& doc = *syntheticDocument().doc;
    viewList views;
    mapErrorsDialog dialog(doc, views);
    // Lines as long as real ones, each holding a brush of the map.
    std::vector<mapErrorEntry> errors;
    entity* layer = doc.getCurrentLayer();
    for (entity* e : layer->getEntityList()) {
        if (errors.size() == 10000)
            break;
        errors.push_back(
            {doc.refTo(e), 3, errorKind::unknownTexture,
             "Unknown texture, brush named: pillar " + std::to_string(errors.size()) + ", face 3"});
    }
    for (auto _ : state)
        dialog.showErrors(errors);
    state.counters["lines"] = static_cast<double>(errors.size());
}
BENCHMARK(BM_fillTenThousandErrorLines)->Unit(benchmark::kMillisecond);
#endif

} // namespace
