// Organising the 100,000-brush synthetic map: the entity tree built again (the builder alone, and
// with the window's tree items; target under 250 ms), and hiding then showing 10,000 selected
// brushes (target under 300 ms). The map is opened once per run; every timed change is undone
// outside the timed region.

#include "app/entityTreeModel.h"
#include "benchDocuments.h"
#include "document/hidden.h"
#include "document/mapEntity.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"

#ifdef CINDRAL_HAVE_UI
#include "app/editorSession.h"
#include "app/ui/entityTreeWindow.h"
#include "app/ui/mainFrame.h"
#include "platform/qt/qtApplication.h"
#include "platform/settingsStore.h"

#include <QtWidgets/QTreeWidget>
#endif

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr unsigned MAP_SEED = 1;

openedMap& syntheticDocument() {
    static silentPrompts quiet;
    static scopedPrompts useQuiet(quiet);
    static const std::unique_ptr<openedMap> m = openSyntheticMap(100000, MAP_SEED);
    return *m;
}

void BM_EntityTreeBuild(benchmark::State& state) {
    mapEntity& doc = *syntheticDocument().doc;
    std::size_t items = 0;
    for (auto _ : state) {
        const treeContents t = buildEntityTree(doc, treeFilter::initial);
        items = t.items.size();
        benchmark::DoNotOptimize(t.items.data());
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_EntityTreeBuild)->Unit(benchmark::kMillisecond);

#ifdef CINDRAL_HAVE_UI
// What Update costs in the window: the builder, the 10,001 tree items with their pictures, the
// expanded items kept.
void BM_EntityTreeWindowRebuild(benchmark::State& state) {
    ensureQtApplication();
    mapEntity& doc = *syntheticDocument().doc;
    memorySettingsStore store;
    editorSession session(store);
    session.getResources().useEmptyDefaults();
    mainFrame frame(session);
    entityTreeWindow tree(frame, doc);
    tree.rebuild();
    for (auto _ : state)
        tree.rebuild();
    std::size_t items = 0;
    for (QTreeWidgetItemIterator it(tree.tree()); *it; ++it)
        ++items;
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_EntityTreeWindowRebuild)->Unit(benchmark::kMillisecond);
#endif

// 10,000 plain brushes spread evenly over the current layer.
std::vector<entity*> tenThousand(mapEntity& doc) {
    std::vector<entity*> brushes;
    for (entity* e : doc.getCurrentLayer()->getEntityList())
        if (e->getNumFaces() > 0 && e->getEntityList().empty())
            brushes.push_back(e);
    std::vector<entity*> out;
    const std::size_t stride = std::max<std::size_t>(1, brushes.size() / 10000);
    for (std::size_t i = 0; i < brushes.size() && out.size() < 10000; i += stride)
        out.push_back(brushes[i]);
    return out;
}

void BM_HideAndShowTenThousandBrushes(benchmark::State& state) {
    mapEntity& doc = *syntheticDocument().doc;
    const std::vector<entity*> chosen = tenThousand(doc);
    for (auto _ : state) {
        state.PauseTiming();
        doc.getSelection().clear();
        for (entity* e : chosen)
            doc.getSelection().add(e);
        state.ResumeTiming();

        hideSelection(doc);
        showHidden(doc);

        state.PauseTiming();
        doc.undoStep();
        doc.undoStep();
        state.ResumeTiming();
    }
    doc.getUndo().discardRedo();
    state.counters["brushes"] = static_cast<double>(chosen.size());
}
BENCHMARK(BM_HideAndShowTenThousandBrushes)->Unit(benchmark::kMillisecond);

} // namespace
