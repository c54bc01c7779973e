// The retained camera drawn into an offscreen context: the colours it shows, and its pictures
// against the OpenGL camera's from the same pose.

#include "camera/dxCamera.h"
#include "camera/gl/glCamera.h"
#include "camera/gl/glSceneDrawer.h"
#include "camera/gl/offscreenContext.h"
#include "document/brushBuild.h"
#include "document/edit.h"
#include "platform/fileBuffer.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// One size serves the context and both cameras, so WIDTH / 2, HEIGHT / 2 is the pixel on the view
// axis.
constexpr int WIDTH = 200, HEIGHT = 150;

// Members are destroyed in reverse order: the camera, which is given the document's raw pointer,
// goes first, while the map and the context still exist.
struct retainedBench {
    fakePrompts prompts;
    offscreenContext context{WIDTH, HEIGHT};
    editMap map;
    DXpos3D camera;

    explicit retainedBench(const std::string& text) : map(text), camera(map.doc.get()) {
        camera.resize(WIDTH, HEIGHT);
    }
    // The body runs before any member is destroyed, so the camera detaches with its context and
    // document alive. It also runs after a start() that returned false.
    ~retainedBench() { camera.detach(); }
    // The context is tested first, so buffer objects are only asked about when there is one. The
    // drawer has to be in place before attach.
    bool start() {
        if (!context.ok() || !glSceneDrawer::contextHasBufferObjects())
            return false;
        camera.drawer = std::make_unique<glSceneDrawer>(camera.graph());
        return camera.attach(false);
    }
    std::array<uint8_t, 3> draw(int x, int y) {
        camera.render();
        return context.pixel(x, y);
    }
};

// A macro, because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave only the helper.
#define START_OR_SKIP(bench)                                                                       \
    if (!(bench).start())                                                                          \
        GTEST_SKIP() << "no OpenGL buffer objects: " << (bench).context.error();

const std::string WALL = cuboidText(64, -64, -64, 128, 64, 64);

// Depth first: the entity itself if it has faces, else the first match among its children, or null
// when there is none.
entity* firstBrush(entity& e) {
    if (e.getNumFaces() > 0)
        return &e;
    for (entity* child : e.getEntityList())
        if (entity* b = firstBrush(*child))
            return b;
    return nullptr;
}

} // namespace

TEST(retainedDrawing, solidShowsTheBrushColourThenTheSelectionColourAndWireframeAnEmptyMiddle) {
    retainedBench b(worldspawnText(WALL));
    START_OR_SKIP(b);
    entity* wall = firstBrush(*b.map.doc);
    // Written straight into the brush before the first render; the later colour change, made after
    // frames were drawn, goes through an edit.
    wall->getBrush().colour = {200, 0, 64};
    b.camera.placeAt(0, 0, 0, 0);
    b.camera.setRenderMode(renderModes::solid);
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{200, 0, 64}));
    b.map.doc->selectOnly(wall);
    b.map.doc->selectionChanged();
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{26, 217, 77}));
    b.camera.setRenderMode(renderModes::wireframe);
    // The wall's edges lie away from the view axis, so no line crosses the middle pixel.
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{0, 0, 0}));
    // An edit re-packs only what changed, and the picture follows it.
    b.map.doc->selectOnly(nullptr);
    b.map.doc->selectionChanged();
    b.camera.setRenderMode(renderModes::solid);
    // The pixel is ignored. This frame absorbs the packing caused by the deselection and the mode
    // change, so the count read next is a clean baseline.
    b.draw(0, 0);
    auto* drawer = static_cast<glSceneDrawer*>(b.camera.drawer.get());
    const int packed = drawer->chunksPacked();
    {
        edit change(*b.map.doc, "colour");
        change.modify(wall)->getBrush().colour = {10, 20, 30};
        change.commit();
    }
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(drawer->chunksPacked(), packed + 1);
}

TEST(retainedDrawing, aGreyLitImageShowsItsIntensity) {
    retainedBench b(worldspawnText(WALL));
    START_OR_SKIP(b);
    entity* wall = firstBrush(*b.map.doc);
    litImage image;
    image.width = image.height = 4;
    // All 16 texels are equal, so the result does not depend on which texel the middle pixel hits.
    image.pixels.assign(16, 204);
    image.grayscale = true;
    image.extentS = image.extentT = 256;
    b.camera.litImages = [&](entityId owner, int) -> const litImage* {
        return owner == wall->identity() ? &image : nullptr;
    };
    b.camera.placeAt(0, 0, 0, 0);
    // The image lookup was installed after start() had attached the camera, so the scene is
    // rebuilt before drawing.
    b.camera.rebuildScene();
    EXPECT_EQ(b.draw(WIDTH / 2, HEIGHT / 2), (std::array<uint8_t, 3>{204, 204, 204}));
}

TEST(retainedDrawing, solidPicturesOfBothCamerasAgreeOnCorpusMaps) {
    for (const char* name : {"e1m1", "q1_sealing"}) {
        const std::filesystem::path path =
            std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps" / (std::string(name) + ".map");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // Leaves the whole test, not just this map: if the first is missing, the second is not
            // compared either.
            GTEST_SKIP() << path << " not in the corpus";
        }
        std::ostringstream text;
        text << in.rdbuf();
        retainedBench b(text.str());
        START_OR_SKIP(b);
        b.camera.settings.renderPointEntities = true;
        b.camera.setRenderMode(renderModes::solid);
        GLpos3D gl(b.map.doc.get());
        gl.resize(WIDTH, HEIGHT);
        ASSERT_TRUE(gl.attach(false));
        gl.setRenderMode(renderModes::solid);
        if (!cameraToStart(b.camera))
            b.camera.placeAt(0, 0, 0, 0);
        gl.pose = b.camera.pose;
        gl.setPosition(gl.pose.position);
        b.camera.render();
        // Both cameras draw into the same context, so this picture is read back before the other
        // camera renders over it.
        const auto retained = b.context.readRgb();
        gl.render();
        const auto drawn = b.context.readRgb();
        gl.detach();
        std::size_t same = 0;
        for (std::size_t i = 0; i < retained.size(); i += 3)
            if (retained[i] == drawn[i] && retained[i + 1] == drawn[i + 1] &&
                retained[i + 2] == drawn[i + 2])
                ++same;
        // Whole-number form of 99 percent: of 200 x 150 = 30000 pixels at most 300 may differ, and
        // one differing channel makes a pixel differ.
        EXPECT_GE(same * 100, 99 * (retained.size() / 3)) << name;
    }
}
