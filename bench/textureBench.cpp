// Texture archive speed: opening a 2,000-texture archive (directory and lump headers only, no
// pixel), decoding every texture of it (read, stretch to the render size, flat colour), and the
// cache turning over with the smallest default capacity, 50.
//
// The archive is written once per run to a temporary folder with the editor's own writer; a
// quarter of its textures are 48 x 80, so decoding stretches them. The opening figure reports
// how many bytes were read beyond the directory and the 40-byte lump headers: always 0.

#include "benchArchive.h"
#include "textures/wadFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_openArchive2000(benchmark::State& state) {
    const benchArchive& file = archiveFile();
    if (!file.ok) {
        state.SkipWithError("the benchmark archive could not be written");
        return;
    }
    uint64_t pixelBytes = 0;
    std::size_t count = 0;
    for (auto _ : state) {
        textureCache archive(50);
        if (!archive.openArchive(file.path)) {
            state.SkipWithError("the benchmark archive does not open");
            return;
        }
        count = archive.textureCount();
        const uint64_t directoryBytes =
            WAD_HEADER_SIZE + count * WAD_ENTRY_SIZE + count * MIPTEX_HEADER_SIZE;
        pixelBytes += archive.file()->bytesRead() - directoryBytes;
        benchmark::DoNotOptimize(archive.findTexture("tex1999"));
    }
    state.counters["textures"] = double(count);
    state.counters["pixelBytesRead"] = double(pixelBytes);
}
BENCHMARK(BM_openArchive2000)->Unit(benchmark::kMillisecond);

void BM_decodeEveryTexture2000(benchmark::State& state) {
    const benchArchive& file = archiveFile();
    textureSettings settings;
    settings.textureCacheSize = uint16_t(ARCHIVE_TEXTURES);
    wadFile archive(settings);
    if (!file.ok || !archive.openArchive(file.path)) {
        state.SkipWithError("the benchmark archive does not open");
        return;
    }
    for (auto _ : state) {
        for (texture* t : archive.textures())
            benchmark::DoNotOptimize(t->pixels());
        state.PauseTiming();
        archive.clearCache();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(archive.textureCount()));
}
BENCHMARK(BM_decodeEveryTexture2000)->Unit(benchmark::kMillisecond);

void BM_cacheChurnCapacity50(benchmark::State& state) {
    const benchArchive& file = archiveFile();
    textureSettings settings;
    settings.textureCacheSize = 50;
    wadFile archive(settings);
    if (!file.ok || !archive.openArchive(file.path)) {
        state.SkipWithError("the benchmark archive does not open");
        return;
    }
    // Every draw asks for a texture that left the cache 50 loads ago.
    std::size_t next = 0;
    const auto& all = archive.textures();
    for (auto _ : state) {
        benchmark::DoNotOptimize(all[next]->pixels());
        next = (next + 1) % all.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["cached"] = archive.cachedCount();
}
BENCHMARK(BM_cacheChurnCapacity50);

} // namespace
