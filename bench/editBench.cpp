// Editing speed on the 100,000-brush synthetic map: cutting one and fifty cutters out of it, an
// undoable move of 10,000 selected brushes and its undo, and the memory that thirty undo steps
// over 10,000 brushes hold.
//
// The map is opened once per run. Every timed edit is undone outside the timed region, and undo
// gives the map back exactly, so each iteration starts from the same map.

#include "app/resources.h"
#include "benchDocuments.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "edit/csg.h"
#include "edit/primitives.h"
#include "edit/selectionTransform.h"
#include "platform/fileBuffer.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"
#include "syntheticMap.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned MAP_SEED = 1;
constexpr float CUTTER_SIZE = 128;

// The map of `brushes` brushes, opened once per run.
openedMap& syntheticDocument(int brushes) {
    static std::map<int, std::unique_ptr<openedMap>> opened;
    auto it = opened.find(brushes);
    if (it == opened.end())
        it = opened.emplace(brushes, openSyntheticMap(brushes, MAP_SEED)).first;
    return *it->second;
}

// The plain brushes directly in the current layer, in list order.
std::vector<entity*> layerBrushes(mapEntity& doc) {
    std::vector<entity*> out;
    for (entity* e : doc.getCurrentLayer()->getEntityList())
        if (e->getNumFaces() > 0 && e->getEntityList().empty())
            out.push_back(e);
    return out;
}

void selectAll(mapEntity& doc, const std::vector<entity*>& entities) {
    doc.getSelection().clear();
    for (entity* e : entities)
        doc.getSelection().add(e);
}

// `count` cubes centred on brushes spread evenly over the map, put into the map without an undo
// step (they are part of the map the edit starts from).
std::vector<entity*> addCutters(mapEntity& doc, int count) {
    const std::vector<entity*> brushes = layerBrushes(doc);
    std::vector<entity*> cutters;
    texture tex("cutter");
    const std::size_t stride = brushes.size() / static_cast<std::size_t>(count);
    for (int i = 0; i < count; ++i) {
        const brush& b = brushes[static_cast<std::size_t>(i) * stride]->getBrush();
        vec3 s{};
        vec3 d{CUTTER_SIZE, CUTTER_SIZE, CUTTER_SIZE};
        for (int axis = 0; axis < 3; ++axis)
            s[axis] = (b.mins[axis] + b.maxs[axis]) / 2 - CUTTER_SIZE / 2;
        auto e = std::make_unique<entity>();
        makeCuboid(e->getBrush(), s, d, &tex);
        cutters.push_back(doc.addChild(std::move(e)));
    }
    return cutters;
}

void removeCutters(mapEntity& doc, const std::vector<entity*>& cutters) {
    for (entity* e : cutters)
        doc.removeFromTree(e);
    doc.getSelection().clear();
    doc.getUndo().discardRedo();
}

void subtractCutters(benchmark::State& state) {
    silentPrompts quiet;
    scopedPrompts useQuiet(quiet);
    mapEntity& doc = *syntheticDocument(100000).doc;
    const std::vector<entity*> cutters = addCutters(doc, static_cast<int>(state.range(0)));
    std::size_t cut = 0;
    for (auto _ : state) {
        state.PauseTiming();
        selectAll(doc, cutters);
        state.ResumeTiming();

        subtractSelection(doc);

        state.PauseTiming();
        undoTool& undo = doc.getUndo();
        cut = undo.removedCount(static_cast<undoTool::stepIndex>(undo.stepCount() - 1));
        doc.undoStep();
        state.ResumeTiming();
    }
    removeCutters(doc, cutters);
    state.counters["brushes cut"] = static_cast<double>(cut);
    state.counters["messages"] = static_cast<double>(quiet.messages);
}

void BM_SubtractFromSyntheticMap(benchmark::State& state) {
    subtractCutters(state);
}
BENCHMARK(BM_SubtractFromSyntheticMap)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

// 10,000 plain brushes spread evenly over the map.
std::vector<entity*> tenThousand(mapEntity& doc) {
    std::vector<entity*> out;
    const std::vector<entity*> brushes = layerBrushes(doc);
    const std::size_t stride = std::max<std::size_t>(1, brushes.size() / 10000);
    for (std::size_t i = 0; i < brushes.size() && out.size() < 10000; i += stride)
        out.push_back(brushes[i]);
    return out;
}

void BM_MoveTenThousandBrushes(benchmark::State& state) {
    silentPrompts quiet;
    scopedPrompts useQuiet(quiet);
    mapEntity& doc = *syntheticDocument(100000).doc;
    const std::vector<entity*> moving = tenThousand(doc);
    for (auto _ : state) {
        state.PauseTiming();
        selectAll(doc, moving);
        state.ResumeTiming();

        moveSelection(doc, {16, 0, 0});

        state.PauseTiming();
        doc.undoStep();
        state.ResumeTiming();
    }
    doc.getUndo().discardRedo();
    state.counters["brushes"] = static_cast<double>(moving.size());
}
BENCHMARK(BM_MoveTenThousandBrushes)->Unit(benchmark::kMillisecond);

void BM_UndoMoveOfTenThousandBrushes(benchmark::State& state) {
    silentPrompts quiet;
    scopedPrompts useQuiet(quiet);
    mapEntity& doc = *syntheticDocument(100000).doc;
    const std::vector<entity*> moving = tenThousand(doc);
    for (auto _ : state) {
        state.PauseTiming();
        selectAll(doc, moving);
        moveSelection(doc, {16, 0, 0});
        state.ResumeTiming();

        doc.undoStep();
    }
    doc.getUndo().discardRedo();
    state.counters["brushes"] = static_cast<double>(moving.size());
}
BENCHMARK(BM_UndoMoveOfTenThousandBrushes)->Unit(benchmark::kMillisecond);

// The cost of the document's events for an edit of 10,000 brushes: the index of identities
// following the 10,000 copies, the comparison of selection and layers, and three observers told
// (each walks the change, as a view or the entity tree would). The copying itself is not timed.
void BM_EventsOfTenThousandBrushEdit(benchmark::State& state) {
    silentPrompts quiet;
    scopedPrompts useQuiet(quiet);
    mapEntity& doc = *syntheticDocument(100000).doc;
    const std::vector<entity*> moving = tenThousand(doc);
    doc.findEntity(moving.front()->identity()); // the index is built, as after the first resolve
    std::size_t seen = 0;
    std::vector<documentSubscription> observers;
    for (int i = 0; i < 3; ++i)
        observers.push_back(doc.subscribe([&seen](const documentChange& c) {
            for (const auto& r : c.changed)
                seen += r.after->identity() != 0;
        }));
    for (auto _ : state) {
        state.PauseTiming();
        {
            edit change(doc, "Move");
            change.modify(moving);
            state.ResumeTiming();
            change.commit();
            state.PauseTiming();
        }
        doc.undoStep();
        state.ResumeTiming();
    }
    doc.getUndo().discardRedo();
    benchmark::DoNotOptimize(seen);
    state.counters["brushes"] = static_cast<double>(moving.size());
}
BENCHMARK(BM_EventsOfTenThousandBrushEdit)->Unit(benchmark::kMillisecond);

// Thirty moves of all 10,000 brushes of the 10,000-brush map: every step keeps the brushes it
// replaced, so the store holds 300,000 brushes.
void BM_MemoryOfThirtyUndoSteps(benchmark::State& state) {
    silentPrompts quiet;
    scopedPrompts useQuiet(quiet);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<openedMap> m = openSyntheticMap(10000, MAP_SEED);
        mapEntity& doc = *m->doc;
        doc.getUndo().trim(30);
        std::vector<entity*> all;
        for (entity* e : doc.getCurrentLayer()->getEntityList())
            all.push_back(e);
        selectAll(doc, all);
        const std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();

        for (int step = 0; step < 30; ++step)
            moveSelection(doc, {1, 0, 0});

        state.PauseTiming();
        const std::size_t after = mallinfo2().uordblks;
        state.counters["MB held"] = static_cast<double>(after - before) / 1e6;
        state.counters["entities held"] = static_cast<double>(doc.getUndo().heldEntities());
        state.counters["bytes/entity"] =
            static_cast<double>(after - before) /
            static_cast<double>(std::max<std::size_t>(1, doc.getUndo().heldEntities()));
        m.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MemoryOfThirtyUndoSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
