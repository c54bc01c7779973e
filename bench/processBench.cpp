// Opening the 100,000-brush synthetic map as a user meets it: `cindral-tool info` in a fresh
// process (wall time, CPU time, peak resident memory), beside `wc -w` on the same file in the same
// iteration, so the ratio of the two holds on a busy machine where either figure alone drifts.
// Then where an open spends its time (reading the file, parsing and building, building alone,
// textures, classes, first-touch page faults) and what closing the document costs.
//
// Run with --benchmark_filter=Process|Breakdown|Close; each reports the median of 5 repetitions.
// A forked process reports at least this process's resident memory as its peak: run the process
// figure before anything that fills this process (as the filter above does).

#include "app/resources.h"
#include "benchDocuments.h"
#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/fileBuffer.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"
#include "syntheticMap.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned MAP_SEED = 1;
constexpr int MAP_BRUSHES = 100000;

using benchClock = std::chrono::steady_clock;

double secondsSince(benchClock::time_point start) {
    return std::chrono::duration<double>(benchClock::now() - start).count();
}

// The synthetic map written to a file once per run (the processes read it from the page cache).
// A child process writes it: the peak resident memory a process reports counts that of the
// process it was forked from, so this one stays small.
const std::string& syntheticMapFile() {
    static const std::string path = [] {
        const std::string name = (std::filesystem::temp_directory_path() /
                                  ("cindral-synthetic-" + std::to_string(MAP_BRUSHES) + "-" +
                                   std::to_string(getpid()) + ".map"))
                                     .string();
        const pid_t writer = fork();
        if (writer == 0) {
            std::ofstream(name, std::ios::binary) << syntheticMap(MAP_BRUSHES, MAP_SEED);
            _exit(0);
        }
        int status = 0;
        waitpid(writer, &status, 0);
        std::atexit([] { std::filesystem::remove(syntheticMapFile()); });
        return name;
    }();
    return path;
}

struct processFigures {
    double wall = 0; // seconds
    double cpu = 0;  // seconds, user and system
    double maxRssMiB = 0;
    bool ok = false;
};

// Runs `argv` with its output thrown away and waits for it. Forked rather than spawned: a spawned
// child shares this process's memory until it starts the program and reports this process's
// peak as its own.
processFigures runProcess(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    processFigures f;
    const auto start = benchClock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        f.wall = secondsSince(start);
        f.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        f.maxRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
        f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return f;
}

// The manual time is that of `cindral-tool info`; the ratio is to `wc -w` of the same iteration.
void BM_InfoProcess(benchmark::State& state) {
    const std::string& map = syntheticMapFile();
    processFigures tool, words;
    for (auto _ : state) {
        words = runProcess({"wc", "-w", map});
        tool = runProcess({CINDRAL_TOOL_PATH, "info", map});
        if (!tool.ok || !words.ok) {
            state.SkipWithError("cindral-tool info or wc -w failed");
            return;
        }
        state.SetIterationTime(tool.wall);
    }
    state.counters["info_wall_ms"] = tool.wall * 1e3;
    state.counters["info_cpu_ms"] = tool.cpu * 1e3;
    state.counters["info_rss_MiB"] = tool.maxRssMiB;
    state.counters["wc_wall_ms"] = words.wall * 1e3;
    state.counters["wc_cpu_ms"] = words.cpu * 1e3;
    state.counters["wc_rss_MiB"] = words.maxRssMiB;
    state.counters["ratio"] = tool.wall / words.wall;
}
BENCHMARK(BM_InfoProcess)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                            return *std::min_element(v.begin(), v.end());
                        })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void buildAll(entity& e) {
    brush& b = e.getBrush();
    if (b.getNumFaces() != 0) {
        b.resetBox();
        buildBrush(b);
    }
    for (entity* child : e.getEntityList())
        buildAll(*child);
}

// One open in phases, as openMapFile runs them, in this process (the first iteration pays for
// fresh memory as a new process would; later ones reuse what the heap kept). parse_build is the
// read steps with the helper thread building brushes meanwhile; "build" rebuilds every brush of
// the opened map again on this thread alone: the CPU time brush building costs.
void BM_OpenBreakdown(benchmark::State& state) {
    silentPrompts quiet;
    scopedPrompts useQuiet(quiet);
    const std::string& path = syntheticMapFile();
    double read = 0, parseBuild = 0, classes = 0, textures = 0, build = 0, close = 0;
    long faults = 0;
    for (auto _ : state) {
        applicationResources resources;
        resources.useEmptyDefaults();
        const long faultsBefore = minorFaults();
        auto start = benchClock::now();
        fileBuffer file;
        file.open(path);
        read = secondsSince(start);

        start = benchClock::now();
        auto document = std::make_unique<mapEntity>(resources.defaultClassList());
        document->setKey("classname", "worldspawn");
        deferredBrushBuild building;
        do {
            document->readStep(file, resources.defaultWadFile(), 0, resources);
        } while (document->entitiesRead != 0);
        building.finish();
        document->entitiesRead = 0;
        parseBuild = secondsSince(start);

        start = benchClock::now();
        document->resolveClasses(*document->getClassList());
        classes = secondsSince(start);
        faults = minorFaults() - faultsBefore;

        start = benchClock::now();
        document->resolveTextures(document->getWads());
        textures = secondsSince(start);

        start = benchClock::now();
        buildAll(*document);
        build = secondsSince(start);

        start = benchClock::now();
        document.reset();
        close = secondsSince(start);
        state.SetIterationTime(read + parseBuild + classes);
    }
    state.counters["read_ms"] = read * 1e3;
    state.counters["parse_build_ms"] = parseBuild * 1e3;
    state.counters["classes_ms"] = classes * 1e3;
    state.counters["textures_ms"] = textures * 1e3;
    state.counters["build_ms"] = build * 1e3;
    state.counters["close_ms"] = close * 1e3;
    state.counters["page_faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_OpenBreakdown)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Closing the opened map: the whole document released.
void BM_CloseSyntheticMap(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = openSyntheticMap(MAP_BRUSHES, MAP_SEED);
        state.ResumeTiming();
        opened->doc.reset();
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloseSyntheticMap)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
