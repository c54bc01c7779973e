// The OpenGL camera and the retained camera at 800 x 600, Textured, from the player start of the
// largest id maps (e1m1, e3m5; target: under 150 ms a frame, and a pick under 150 ms), and over the
// 10,000-brush synthetic map. Needs an X display (run under xvfb-run); without one every benchmark
// says so.

#ifdef CINDRAL_HAVE_UI

#include "app/resources.h"
#include "benchDocuments.h"
#include "camera/dxCamera.h"
#include "camera/gl/glCamera.h"
#include "camera/gl/glSceneDrawer.h"
#include "camera/gl/offscreenContext.h"
#include "document/edit.h"
#include "document/mapEntity.h"
#include "platform/fileBuffer.h"
#include "platform/silentPrompts.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// A corpus map (with empty defaults) or the synthetic one, opened once per run.
openedMap* document(const std::string& name) {
    static silentPrompts quiet;
    static scopedPrompts useQuiet(quiet);
    static std::map<std::string, std::unique_ptr<openedMap>> opened;
    auto& slot = opened[name];
    if (slot)
        return slot.get();
    if (name == "synthetic") {
        slot = openSyntheticMap(10000, 1);
        return slot.get();
    }
    if (name == "synthetic100k") {
        slot = openSyntheticMap(100000, 1);
        return slot.get();
    }
    slot = openCorpusMap(name);
    return slot.get();
}

const char* const MAPS[] = {"e1m1", "e3m5", "synthetic"};

struct cameraRun {
    offscreenContext context{WIDTH, HEIGHT};
    std::unique_ptr<GLpos3D> camera;
    bool start(benchmark::State& state) {
        openedMap* m = document(MAPS[state.range(0)]);
        if (!m) {
            state.SkipWithError("corpus map not found");
            return false;
        }
        if (!context.ok()) {
            state.SkipWithError(("no OpenGL: " + context.error()).c_str());
            return false;
        }
        camera = std::make_unique<GLpos3D>(m->doc.get());
        camera->resize(WIDTH, HEIGHT);
        if (!camera->attach(false)) {
            state.SkipWithError("no OpenGL context");
            return false;
        }
        // The synthetic map has no player start: its middle, looking along +x.
        if (!cameraToStart(*camera))
            camera->placeAt(0, 0, 0, 0);
        state.SetLabel(MAPS[state.range(0)]);
        return true;
    }
    ~cameraRun() {
        if (camera)
            camera->detach();
    }
};

void BM_CameraFrameTextured(benchmark::State& state) {
    cameraRun run;
    if (!run.start(state))
        return;
    run.camera->render(); // the texture objects are made once
    glFinish();
    for (auto _ : state) {
        run.camera->render();
        glFinish();
    }
    state.counters["textures"] = static_cast<double>(run.camera->textureObjects());
}
BENCHMARK(BM_CameraFrameTextured)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_CameraPick(benchmark::State& state) {
    cameraRun run;
    if (!run.start(state))
        return;
    run.camera->render();
    for (auto _ : state)
        benchmark::DoNotOptimize(run.camera->pickObject(WIDTH / 2, HEIGHT / 2, false, false));
}
BENCHMARK(BM_CameraPick)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// ---- the retained camera ------------------------------------------------------------------------

const char* const RETAINED_MAPS[] = {"e1m1", "e3m5", "synthetic", "synthetic100k"};

struct retainedRun {
    offscreenContext context{WIDTH, HEIGHT};
    std::unique_ptr<DXpos3D> camera;
    openedMap* opened = nullptr;
    bool start(benchmark::State& state) {
        opened = document(RETAINED_MAPS[state.range(0)]);
        if (!opened) {
            state.SkipWithError("corpus map not found");
            return false;
        }
        if (!context.ok() || !glSceneDrawer::contextHasBufferObjects()) {
            state.SkipWithError(("no OpenGL buffer objects: " + context.error()).c_str());
            return false;
        }
        camera = std::make_unique<DXpos3D>(opened->doc.get());
        camera->drawer = std::make_unique<glSceneDrawer>(camera->graph());
        camera->resize(WIDTH, HEIGHT);
        camera->attach(false);
        if (!cameraToStart(*camera))
            camera->placeAt(0, 0, 0, 0);
        state.SetLabel(RETAINED_MAPS[state.range(0)]);
        return true;
    }
    ~retainedRun() {
        if (camera)
            camera->detach();
    }
};

// A Textured frame from the player start (target: e3m5 under 33 ms, 10,000 brushes under 50 ms).
void BM_RetainedFrameTextured(benchmark::State& state) {
    retainedRun run;
    if (!run.start(state))
        return;
    run.camera->render(); // packing and texture objects once
    glFinish();
    for (auto _ : state) {
        run.camera->render();
        glFinish();
    }
}
BENCHMARK(BM_RetainedFrameTextured)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One brush changed through an edit, then a frame (target: under 50 ms).
void BM_RetainedEditThenFrame(benchmark::State& state) {
    retainedRun run;
    if (!run.start(state))
        return;
    run.camera->render();
    glFinish();
    std::function<entity*(entity&)> firstBrush = [&](entity& e) -> entity* {
        if (e.getNumFaces() > 0)
            return &e;
        for (entity* child : e.getEntityList())
            if (entity* b = firstBrush(*child))
                return b;
        return nullptr;
    };
    for (auto _ : state) {
        entity* brush = firstBrush(*run.opened->doc);
        edit change(*run.opened->doc, "bench");
        if (entity* copy = change.modify(brush))
            copy->getBrush().colour[0] ^= 1;
        change.commit();
        run.camera->render();
        glFinish();
    }
}
BENCHMARK(BM_RetainedEditThenFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The whole scene built again (target: e3m5 under 300 ms, 100,000 brushes under 1 s).
void BM_RetainedRebuildScene(benchmark::State& state) {
    retainedRun run;
    if (!run.start(state))
        return;
    for (auto _ : state)
        run.camera->rebuildScene();
}
BENCHMARK(BM_RetainedRebuildScene)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// A pick at the centre (target: under 10 ms).
void BM_RetainedPick(benchmark::State& state) {
    retainedRun run;
    if (!run.start(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(run.camera->pickObject(WIDTH / 2, HEIGHT / 2, false, false));
}
BENCHMARK(BM_RetainedPick)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

#endif
