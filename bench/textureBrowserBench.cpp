// The texture browser on the 2,000-texture archive with the smallest default cache (50): drawing
// the All list at 1600 x 1000 in 64 x 64 cells (target: under 30 ms), drawing it again one page
// further down (under 30 ms), and a Red sort of the whole list from cold, flat colours
// included (under 80 ms). Every drawing reads most of its textures from the archive: a page
// shows more textures than the cache holds.

#ifdef CINDRAL_HAVE_UI

#include "benchArchive.h"
#include "platform/qt/qtApplication.h"
#include "textures/browserInfo.h"
#include "textures/browserLayout.h"
#include "textures/ui/textureListView.h"
#include "textures/wadFile.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int WIDTH = 1600;
constexpr int HEIGHT = 1000;

// A palette of many hues, so the colour sorts have something to sort.
palette colourful() {
    palette p;
    for (std::size_t i = 0; i < PALETTE_COLOURS; ++i)
        p.entries[i] = {uint8_t(i), uint8_t((i * 37) & 255), uint8_t((i * 91) & 255), 1};
    return p;
}

struct browserBench {
    browserBench() : archive(cacheOf50()) {
        ok = archiveFile().ok && archive.openArchive(archiveFile().path);
        info.attach({&archive});
        info.buildTextureList(listKind::all);
    }
    static textureSettings cacheOf50() {
        textureSettings s;
        s.textureCacheSize = 50;
        return s;
    }
    void draw(int scroll) {
        const browserLayout layout(WIDTH, HEIGHT, 64, true, textureSizesOf(info.shown()));
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::darkGray);
        paintTextureList(painter, info, layout, scroll, true);
    }

    wadFile archive;
    browserInfo info;
    QImage image{WIDTH, HEIGHT, QImage::Format_RGB32};
    bool ok = false;
};

void BM_browserRepaintAll2000(benchmark::State& state) {
    ensureQtApplication();
    browserBench b;
    if (!b.ok) {
        state.SkipWithError("the benchmark archive does not open");
        return;
    }
    for (auto _ : state)
        b.draw(0);
    const browserLayout layout(WIDTH, HEIGHT, 64, true, textureSizesOf(b.info.shown()));
    state.counters["shown"] = double(layout.cellsAt(0).size());
}
BENCHMARK(BM_browserRepaintAll2000)->Unit(benchmark::kMillisecond);

void BM_browserScrollOnePage(benchmark::State& state) {
    ensureQtApplication();
    browserBench b;
    if (!b.ok) {
        state.SkipWithError("the benchmark archive does not open");
        return;
    }
    const browserLayout layout(WIDTH, HEIGHT, 64, true, textureSizesOf(b.info.shown()));
    int scroll = 0;
    for (auto _ : state) {
        // Down a page, and back to the top at the end of the list.
        scroll = scroll + layout.pageRows() > layout.maxScroll() ? 0 : scroll + layout.pageRows();
        b.draw(scroll);
    }
}
BENCHMARK(BM_browserScrollOnePage)->Unit(benchmark::kMillisecond);

void BM_browserRedSortCold(benchmark::State& state) {
    const palette previous = gamePalette();
    setGamePalette(colourful());
    for (auto _ : state) {
        state.PauseTiming();
        browserBench b; // a fresh archive: no flat colour is known
        b.info.sortOrder = sortOrder::red;
        state.ResumeTiming();
        b.info.sortList();
        benchmark::DoNotOptimize(b.info.shown().front());
    }
    setGamePalette(previous);
}
BENCHMARK(BM_browserRedSortCold)->Unit(benchmark::kMillisecond);

} // namespace

#endif
