// 2D view drawing on the 100,000-brush synthetic map: the top and side views zoomed to fit,
// drawn into a 1600 x 1000 image (target: under 150 ms), and one rubber-band move over the
// drawn map in the view widget (target: under 2 ms, and no brush drawn: the map is cached and the
// band is combined over it). The map is opened once per run.

#ifdef CINDRAL_HAVE_UI

#include "app/resources.h"
#include "benchDocuments.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/fileBuffer.h"
#include "platform/qt/qtApplication.h"
#include "platform/qt/qtCanvas.h"
#include "platform/silentPrompts.h"
#include "syntheticMap.h"
#include "views/mapDrawing.h"
#include "views/overlay.h"
#include "views/pos.h"
#include "views/ui/mapView.h"
#include "views/viewContext.h"
#include "views/viewTool.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int MAP_BRUSHES = 100000;
constexpr unsigned MAP_SEED = 1;
constexpr int WIDTH = 1600;
constexpr int HEIGHT = 1000;

openedMap& syntheticDocument() {
    static silentPrompts quiet;
    static scopedPrompts useQuiet(quiet);
    static const std::unique_ptr<openedMap> m = openSyntheticMap(MAP_BRUSHES, MAP_SEED);
    return *m;
}

void drawZoomedToFit(benchmark::State& state, int u, int v, uint8_t mode) {
    ensureQtApplication();
    mapEntity& doc = *syntheticDocument().doc;
    headlessWindow window(WIDTH, HEIGHT);
    pos view;
    view.window = &window;
    view.setAxes(u, v);
    view.map = &doc;
    view.setRoot(&doc);
    view.mapMode = mode;
    view.zoomToMap();
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    const drawSettings settings;
    for (auto _ : state) {
        QPainter painter(&image);
        qtCanvas dc(painter, image, image.rect());
        paintMap(dc, view, 0, 0, WIDTH, HEIGHT, settings, nullptr);
        dc.flush();
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["scale"] = view.scaleU;
}

void BM_drawTopZoomedToFit(benchmark::State& state) {
    drawZoomedToFit(state, 0, 1, mapModes::normal);
}
void BM_drawSideZoomedToFit(benchmark::State& state) {
    drawZoomedToFit(state, 1, 2, mapModes::normal);
}
void BM_drawTopHeightsZoomedToFit(benchmark::State& state) {
    drawZoomedToFit(state, 0, 1, mapModes::heights);
}
void BM_drawTopTexturesZoomedToFit(benchmark::State& state) {
    drawZoomedToFit(state, 0, 1, mapModes::mipMap);
}

// A tool that shows a rubber band from a fixed corner to the pointer.
struct bandTool : viewTool {
    overlayShape band;
    void drawOverlay(pos& view, canvas& dc) override { drawOverlayShape(dc, view, band); }
};

void BM_rubberBandMove(benchmark::State& state) {
    ensureQtApplication();
    mapEntity& doc = *syntheticDocument().doc;
    pos view;
    view.setTop();
    view.map = &doc;
    view.setRoot(&doc);
    viewContext context;
    mapView widget(context, view);
    widget.resize(WIDTH + 40, HEIGHT + 40);
    widget.show();
    QApplication::processEvents();
    view.zoomToMap();
    widget.viewport()->repaint(); // the map is drawn once, into the cache
    bandTool tool;
    context.setCurrentTool(&tool);
    const int drawsBefore = widget.mapDrawCount();
    int x = 400;
    for (auto _ : state) {
        x = x == 400 ? 420 : 400;
        xorRect(tool.band, view, 100, 100, x, 600, true);
        widget.viewport()->repaint();
    }
    state.counters["mapDraws"] = widget.mapDrawCount() - drawsBefore;
}

} // namespace

BENCHMARK(BM_drawTopZoomedToFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drawSideZoomedToFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drawTopHeightsZoomedToFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_drawTopTexturesZoomedToFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rubberBandMove)->Unit(benchmark::kMicrosecond);

#endif
