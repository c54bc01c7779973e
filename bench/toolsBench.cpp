// The tools on the 100,000-brush synthetic map, in a top view of 1600 x 1000 pixels zoomed to
// fit: a click's pick (target: under 5 ms, and the map not drawn again), the release of a rubber
// band catching about 10,000 brushes (under 100 ms), one pointer step of a move drag of 10,000
// selected brushes (under 2 ms), and such a move applied as one undoable step with the three views
// drawn again at 1600 x 1000 (under 500 ms). The touch-up tool with 1,000 selected brushes and all
// their corners marked: one pointer step of the marker preview (under 5 ms), Select All (under
// 50 ms) and a vertex drag applied with both checks (under 200 ms). The map is opened once per run;
// every timed edit is undone outside the timed region.

#include "app/resources.h"
#include "benchDocuments.h"
#include "document/mapEntity.h"
#include "edit/selectionTransform.h"
#include "edit/vertexEdit.h"
#include "platform/silentPrompts.h"
#include "tools/toolSet.h"
#include "tools/vertexSelector.h"
#include "views/pos.h"
#include "views/viewContext.h"
#include "views/viewList.h"

#ifdef CINDRAL_HAVE_UI
#include "platform/qt/qtApplication.h"
#include "platform/qt/qtCanvas.h"
#include "views/mapDrawing.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#endif

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int MAP_BRUSHES = 100000;
constexpr unsigned MAP_SEED = 1;
constexpr int WIDTH = 1600;
constexpr int HEIGHT = 1000;

// A window side that holds nothing down and answers no question.
struct benchHost : toolHost {
    bool shiftHeld() const override { return false; }
    bool controlHeld() const override { return false; }
    bool anyButtonHeld() const override { return false; }
    void setCursor(pos&, toolCursor) override {}
    void capture(pos&) override {}
    void release(pos&) override {}
    int popup(pos&, int, int, toolPopup) override { return 0; }
    void command(uint16_t) override {}
    std::string sidesText() const override { return "6"; }
    void setSidesText(const std::string&) override {}
    void playClick() override {}
    void toolChanged(int) override {}
    bool smartSelection() const override { return true; }
    std::string defaultEntity() const override { return {}; }
    std::optional<int> askHollowWidth() override { return std::nullopt; }
    int askIllegalVertex(illegalVertexDialog) override { return 104; }
    bool openProperties(mapEntity&, entity&) override { return false; }
};

// The map in three views of headless windows (top first), with the tools.
struct toolsOnMap {
    silentPrompts quiet;
    scopedPrompts useQuiet{quiet};
    std::unique_ptr<openedMap> opened = openSyntheticMap(MAP_BRUSHES, MAP_SEED);
    mapEntity& doc = *opened->doc;
    viewContext context;
    benchHost host;
    headlessWindow windows[3] = {{WIDTH, HEIGHT}, {WIDTH, HEIGHT}, {WIDTH, HEIGHT}};
    pos* views[3] = {};
    toolSet tools{context, host};

    toolsOnMap() {
        const int axes[3][2] = {{1, 2}, {0, 2}, {0, 1}};
        for (int i = 0; i < 3; ++i) {
            auto v = std::make_unique<pos>();
            v->map = &doc;
            v->setRoot(&doc);
            v->setAxes(axes[i][0], axes[i][1]);
            v->window = &windows[2 - i];
            pos* added = context.views().add(std::move(v));
            added->zoomToMap();
            views[2 - i] = added;
        }
        tools.start();
    }
    pos& top() { return *views[0]; }
    tool& current() { return *tools.current(); }
};

toolsOnMap& bench() {
    static toolsOnMap m;
    return m;
}

// 10,000 plain brushes spread evenly over the map.
std::vector<entity*> tenThousand(mapEntity& doc) {
    std::vector<entity*> all;
    for (entity* e : doc.getCurrentLayer()->getEntityList())
        if (e->getNumFaces() > 0 && e->getEntityList().empty())
            all.push_back(e);
    std::vector<entity*> out;
    const std::size_t stride = std::max<std::size_t>(1, all.size() / 10000);
    for (std::size_t i = 0; i < all.size() && out.size() < 10000; i += stride)
        out.push_back(all[i]);
    return out;
}

void selectAll(mapEntity& doc, const std::vector<entity*>& entities) {
    doc.getSelection().clear();
    for (entity* e : entities)
        doc.getSelection().add(e);
}

void BM_clickPick(benchmark::State& state) {
    toolsOnMap& m = bench();
    m.tools.setTool(&m.tools.at(toolIndex::brushSelector));
    pos& view = m.top();
    // The middle of a brush somewhere in the map.
    const brush& target = tenThousand(m.doc)[5000]->getBrush();
    const int x = view.screenU((target.mins[0] + target.maxs[0]) / 2);
    const int y = view.screenV((target.mins[1] + target.maxs[1]) / 2);
    const int mapDraws = m.windows[0].invalidations;
    for (auto _ : state) {
        m.doc.getSelection().clear();
        m.current().mouseDown(view, x, y, 1);
        m.current().mouseUp(view, x, y, 1);
    }
    state.counters["selected"] = static_cast<double>(m.doc.selectionCount());
    state.counters["mapDraws"] = m.windows[0].invalidations - mapDraws;
    m.doc.getSelection().clear();
}
BENCHMARK(BM_clickPick)->Unit(benchmark::kMillisecond);

void BM_bandRelease(benchmark::State& state) {
    toolsOnMap& m = bench();
    pos& view = m.top();
    // A strip across the whole map that catches about 10,000 brushes.
    const int x1 = view.screenU(-8200), x2 = view.screenU(8200);
    const int y1 = view.screenV(-580), y2 = view.screenV(580);
    for (auto _ : state) {
        state.PauseTiming();
        m.tools.setTool(&m.tools.at(toolIndex::partialSelector));
        m.current().mouseDown(view, x1, y1, 1);
        m.current().mouseMove(view, x2, y2, 1, false);
        state.ResumeTiming();
        m.current().mouseUp(view, x2, y2, 1);
    }
    state.counters["caught"] = static_cast<double>(m.doc.selectionCount());
    m.doc.getSelection().clear();
}
BENCHMARK(BM_bandRelease)->Unit(benchmark::kMillisecond);

// The press inside the selection's box that starts a move of 10,000 brushes.
void beginMove(toolsOnMap& m) {
    m.tools.setTool(&m.tools.at(toolIndex::brushSelector));
    selectAll(m.doc, tenThousand(m.doc));
    m.current().mouseDown(m.top(), m.top().screenU(0), m.top().screenV(0), 1);
}

void BM_dragMoveStep(benchmark::State& state) {
    toolsOnMap& m = bench();
    beginMove(m);
    const int x0 = m.top().screenU(0);
    const int y0 = m.top().screenV(0);
    int x = x0;
    for (auto _ : state) {
        x = x == x0 + 40 ? x0 + 80 : x0 + 40;
        m.current().mouseMove(m.top(), x, y0, 1, false);
    }
    state.counters["previews"] = m.windows[0].overlayInvalidations;
    m.current().cancel(m.top());
    state.counters["selected"] = 10000;
}
BENCHMARK(BM_dragMoveStep)->Unit(benchmark::kMicrosecond);

// 1,000 of the plain brushes selected with the touch-up tool, every corner marked.
std::vector<entity*> touchUpSelection(toolsOnMap& m) {
    m.tools.setTool(&m.tools.at(toolIndex::vertexSelector));
    std::vector<entity*> some = tenThousand(m.doc);
    std::vector<entity*> out;
    for (std::size_t i = 0; i < some.size() && out.size() < 1000; i += 10)
        out.push_back(some[i]);
    selectAll(m.doc, out);
    markAllVertices(m.doc);
    return out;
}

void BM_touchUpMarkerPreview(benchmark::State& state) {
    toolsOnMap& m = bench();
    touchUpSelection(m);
    pos& view = m.top();
    const int x0 = view.screenU(0);
    const int y0 = view.screenV(0);
    m.current().mouseDown(view, x0, y0, 2);
    int x = x0;
    for (auto _ : state) {
        x = x == x0 + 40 ? x0 + 80 : x0 + 40;
        m.current().mouseMove(view, x, y0, 2, false);
    }
    state.counters["marks"] = static_cast<double>(m.doc.markedVertices.size());
    state.counters["markers"] = static_cast<double>(m.current().overlayShown().points.size());
    m.current().cancel(view);
    m.doc.markedVertices.clear();
    m.doc.getSelection().clear();
}
BENCHMARK(BM_touchUpMarkerPreview)->Unit(benchmark::kMillisecond);

void BM_touchUpSelectAll(benchmark::State& state) {
    toolsOnMap& m = bench();
    touchUpSelection(m);
    for (auto _ : state) {
        m.doc.markedVertices.clear();
        m.current().selectAllVertices(m.top());
    }
    state.counters["marks"] = static_cast<double>(m.doc.markedVertices.size());
    m.doc.markedVertices.clear();
    m.doc.getSelection().clear();
}
BENCHMARK(BM_touchUpSelectAll)->Unit(benchmark::kMillisecond);

void BM_touchUpDragApplied(benchmark::State& state) {
    toolsOnMap& m = bench();
    pos& view = m.top();
    const int x0 = view.screenU(0);
    const int y0 = view.screenV(0);
    std::size_t marks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchUpSelection(m);
        marks = m.doc.markedVertices.size();
        // The anchor is the mark nearest the press; the release is one grid step right of it.
        m.current().mouseDown(view, x0, y0, 2);
        const vec3 anchor = static_cast<vertexSelector&>(m.current()).anchor;
        const int x = view.screenU(anchor[view.orienu] + 64);
        const int y = view.screenV(anchor[view.orienv]);
        m.current().mouseMove(view, x, y, 2, false);
        const std::size_t steps = m.doc.getUndo().stepCount();
        state.ResumeTiming();

        m.current().mouseUp(view, x, y, 2);

        state.PauseTiming();
        if (m.doc.getUndo().stepCount() != steps + 1) {
            state.SkipWithError("the drag was not one step");
            break;
        }
        m.doc.undoStep();
        m.doc.markedVertices.clear();
        m.doc.getSelection().clear();
        state.ResumeTiming();
    }
    state.counters["marks"] = static_cast<double>(marks);
    m.doc.getUndo().discardRedo();
}
BENCHMARK(BM_touchUpDragApplied)->Unit(benchmark::kMillisecond);

#ifdef CINDRAL_HAVE_UI
void BM_moveAppliedAndThreeViewsDrawn(benchmark::State& state) {
    ensureQtApplication();
    toolsOnMap& m = bench();
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    const drawSettings settings;
    for (auto _ : state) {
        state.PauseTiming();
        beginMove(m);
        const int x = m.top().screenU(0) + 40;
        const int y = m.top().screenV(0);
        m.current().mouseMove(m.top(), x, y, 1, false);
        const std::size_t steps = m.doc.getUndo().stepCount();
        state.ResumeTiming();

        m.current().mouseUp(m.top(), x, y, 1);
        for (pos* view : m.views) {
            QPainter painter(&image);
            qtCanvas dc(painter, image, image.rect());
            paintMap(dc, *view, 0, 0, WIDTH, HEIGHT, settings, &m.current());
            dc.flush();
        }

        state.PauseTiming();
        if (m.doc.getUndo().stepCount() != steps + 1) {
            state.SkipWithError("the move was not one step");
            break;
        }
        m.doc.undoStep();
        m.doc.getSelection().clear();
        state.ResumeTiming();
    }
    m.doc.getUndo().discardRedo();
}
BENCHMARK(BM_moveAppliedAndThreeViewsDrawn)->Unit(benchmark::kMillisecond);
#endif

} // namespace
