// The OpenGL camera at 800 x 600, Textured, from the player start of the largest id maps (e1m1,
// e3m5; target: under 150 ms a frame, and a pick under 150 ms), and over the 10,000-brush
// synthetic map. Needs an X display (run under xvfb-run); without one every benchmark says so.

#ifdef CINDRAL_HAVE_UI

#include "app/resources.h"
#include "benchDocuments.h"
#include "camera/gl/glCamera.h"
#include "camera/gl/offscreenContext.h"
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

// A corpus map (with the shipped defaults) or the synthetic one, opened once per run.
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
    const std::filesystem::path path =
        std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps" / (name + ".map");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream text;
    text << in.rdbuf();
    slot = std::make_unique<openedMap>();
    slot->resources.useEmptyDefaults();
    fileBuffer file;
    file.openText(text.str());
    slot->doc = readMapText(file, slot->resources);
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

} // namespace

#endif
