// Map reading speed: opening whole maps (read, brush building, class resolution) and the
// tokenizer alone.
//
// Maps are opened from memory: the text is handed to the file buffer outside the timed region,
// so the figures do not depend on the disk or the page cache. Apart from that an open is what
// openMapFile does: read steps until the load is done, then class resolution. Rates are taken
// over CPU time, which a busy machine disturbs less than the wall clock.

#include "app/resources.h"
#include "benchDocuments.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/fileBuffer.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"
#include "syntheticMap.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr unsigned MAP_SEED = 1;
constexpr std::size_t WORD_MAX = 200;

// The text of the synthetic map of `brushes` brushes, made once per run.
const std::string& syntheticText(int brushes) {
    static std::map<int, std::string> made;
    auto it = made.find(brushes);
    if (it == made.end())
        it = made.emplace(brushes, syntheticMap(brushes, MAP_SEED)).first;
    return it->second;
}

// The corpus map's text, or empty when the corpus is not there.
const std::string& corpusText(const std::string& name) {
    static std::map<std::string, std::string> read;
    auto it = read.find(name);
    if (it == read.end()) {
        std::ifstream in(std::string(CINDRAL_CORPUS_DIR) + "/maps/" + name, std::ios::binary);
        std::ostringstream text;
        if (in)
            text << in.rdbuf();
        it = read.emplace(name, std::move(text).str()).first;
    }
    return it->second;
}

std::size_t countBrushes(const entity& e) {
    std::size_t n = e.getNumFaces() != 0 ? 1 : 0;
    for (const entity* child : e.getEntityList())
        n += countBrushes(*child);
    return n;
}

// `reopen`: one untimed open and close first, so the heap already holds the pages the document
// needs. Without it the first open pays for touching fresh memory, which on a large map costs as
// much as the reading itself; with it the figure is that of the parsing and building alone, as
// when a running editor opens a map again.
void openMap(benchmark::State& state, const std::string& text, bool reopen = false) {
    silentPrompts quiet;
    scopedPrompts useQuiet(quiet);
    applicationResources resources;
    resources.useEmptyDefaults();
    fileBuffer file;
    if (reopen) {
        file.openText(text);
        readMapText(file, resources).reset();
    }
    std::size_t brushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        file.openText(text);
        state.ResumeTiming();

        auto document = readMapText(file, resources);

        state.PauseTiming();
        brushes = countBrushes(*document);
        document.reset(); // closing is not part of opening
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["brushes"] = static_cast<double>(brushes);
    state.counters["brushes/s"] =
        benchmark::Counter(static_cast<double>(brushes) * iterations, benchmark::Counter::kIsRate);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["messages"] =
        static_cast<double>(quiet.messages) / (iterations + (reopen ? 1 : 0));
}

void BM_OpenSyntheticMap(benchmark::State& state) {
    openMap(state, syntheticText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OpenSyntheticMap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReopenSyntheticMap(benchmark::State& state) {
    openMap(state, syntheticText(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_ReopenSyntheticMap)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenCorpusMap(benchmark::State& state) {
    const std::string& text = corpusText("lq_e2m2_standard.map");
    if (text.empty()) {
        state.SkipWithError("corpus map lq_e2m2_standard.map not found under " CINDRAL_CORPUS_DIR
                            "; skipped");
        return;
    }
    openMap(state, text);
}
BENCHMARK(BM_OpenCorpusMap)->Unit(benchmark::kMillisecond);

// The tokenizer over the 100,000-brush map: words as the face reader takes them, and tokens as
// the QC reader takes them.
template <bool words> void tokenize(benchmark::State& state) {
    const std::string& text = syntheticText(100000);
    fileBuffer file;
    file.openText(text);
    std::size_t count = 0;
    for (auto _ : state) {
        file.seekTo(0);
        count = 0;
        while (!file.atEnd()) {
            const std::string_view t = words ? file.readWord(WORD_MAX) : file.readToken(WORD_MAX);
            benchmark::DoNotOptimize(t.data());
            ++count;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
    state.counters["tokens"] = static_cast<double>(count);
}

void BM_TokenizeReadWord(benchmark::State& state) {
    tokenize<true>(state);
}
BENCHMARK(BM_TokenizeReadWord)->Unit(benchmark::kMillisecond);

void BM_TokenizeReadToken(benchmark::State& state) {
    tokenize<false>(state);
}
BENCHMARK(BM_TokenizeReadToken)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
