// The 3D camera's clicks handed to the selectors: a camera whose picks are scripted stands in
// for a renderer.

#include "camera/pos3D.h"
#include "toolBench.h"
#include "tools/cameraHooks.h"

#include <gtest/gtest.h>

namespace {

// Point entity: a light; brushes A and B.
const std::string MAP =
    layerText("l", cuboidText(0, 0, 0, 64, 64, 64) + cuboidText(128, 0, 0, 192, 64, 64) +
                       "{\n\"classname\" \"light\"\n\"origin\" \"0 0 96\"\n}\n");

// Returns whatever the test stored as the pick and ignores the pointer position, so the
// coordinates passed to a click do not decide what it hits. A pick left null stands for empty
// space.
class scriptedCamera : public pos3D {
  public:
    using pos3D::pos3D;
    // Brushes and point entities are scripted separately because the camera asks for them with a
    // flag. A test can set one and leave the other null.
    entity* pickObject(int, int, bool, bool pointEntities) override {
        return pointEntities ? pointPick : brushPick;
    }
    facePick pickFace(int, int) override { return face; }
    entity* brushPick = nullptr;
    entity* pointPick = nullptr;
    facePick face;
};

// The base class is built first, so the tools and the document exist before the hooks and the
// camera take them. The camera is declared last and so destroyed first, while the hooks and window
// it points to still exist.
struct cameraBench : toolBench {
    toolCameraHost cameraHooks{*tools};
    headlessWindow window{320, 200};
    scriptedCamera camera{doc.get()};
    cameraBench() : toolBench(MAP) {
        camera.host = &cameraHooks;
        camera.window = &window;
    }
    // Indexes the first layer in the order of MAP: 0 and 1 are the brushes, 2 is the light.
    entity& brush(std::size_t i) const {
        return *map().getEntityList().first()->getEntityList().itemAt(i);
    }
    // The third modifier is Alt, which is off here, and the lambda reports every key as up, so no
    // bound key can turn the click into something else.
    bool click(bool control = false, bool shift = false) {
        return camera.leftButtonDown(10, 10, 0, 0, {control, shift, false},
                                     [](uint8_t) { return false; });
    }
};

} // namespace

TEST(cameraClicks, aBrushClickSelectsItWithTheBrushSelector) {
    cameraBench b;
    // Starts from another tool, so the check below proves that the click itself switched to the
    // brush selector.
    b.tools->setTool(&b.at(toolIndex::createCube));
    b.camera.brushPick = &b.brush(0);
    ASSERT_TRUE(b.click());
    EXPECT_EQ(&b.current(), &b.at(toolIndex::brushSelector));
    ASSERT_EQ(b.map().selectionCount(), 1u);
    EXPECT_EQ(b.map().selectionItem(0), &b.brush(0));

    // Ctrl adds, and a second Ctrl click on the same brush takes it out again.
    b.camera.brushPick = &b.brush(1);
    b.click(true);
    EXPECT_EQ(b.map().selectionCount(), 2u);
    b.click(true);
    EXPECT_EQ(b.map().selectionCount(), 1u);
}

TEST(cameraClicks, aPointEntityTakesTheEntitySelectorUnlessBrushesAreSelected) {
    cameraBench b;
    entity& light = b.brush(2);
    b.camera.pointPick = &light;
    b.click();
    EXPECT_EQ(&b.current(), &b.at(toolIndex::entitySelector));
    EXPECT_EQ(b.map().selectionItem(0), &light);

    // The light is still the scripted pick. With a brush already selected, the Ctrl click must add
    // it, making 2, and leave the brush selector in place.
    b.tools->setTool(&b.at(toolIndex::brushSelector));
    b.map().selectOnly(&b.brush(0));
    b.click(true);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::brushSelector));
    EXPECT_EQ(b.map().selectionCount(), 2u);
}

// Both picks are null by default. A tool and a selection are set first so that a wrongful change
// of either would show.
TEST(cameraClicks, emptySpaceChangesNeitherSelectionNorTool) {
    cameraBench b;
    b.tools->setTool(&b.at(toolIndex::createCube));
    b.map().selectOnly(&b.brush(0));
    b.click();
    EXPECT_EQ(&b.current(), &b.at(toolIndex::createCube));
    EXPECT_EQ(b.map().selectionCount(), 1u);
}

TEST(cameraClicks, mlookWithoutCtrlStartsLookingInsteadOfSelecting) {
    cameraBench b;
    // Both bindings of the action are set to key 16, which the lambda below reports as held.
    b.camera.settings.keys[static_cast<std::size_t>(cameraAction::mlook)] = {16, 16};
    // A brush is under the pointer, so the empty selection at the end shows that looking took the
    // place of selecting.
    b.camera.brushPick = &b.brush(0);
    EXPECT_FALSE(b.camera.leftButtonDown(1, 1, 50, 60, {}, [](uint8_t vk) { return vk == 16; }));
    EXPECT_EQ(b.map().selectionCount(), 0u);
    // The remembered position is the second pair of coordinates, 50 and 60, not the first pair, 1
    // and 1.
    EXPECT_EQ(b.camera.lastMousePosition(), (std::pair<int, int>{50, 60}));
}

namespace {
// Records the face edits it is handed and does not pass them to the base class. The texture used
// for painting is whatever the test puts in paint, null until then.
struct faceRecorder : toolCameraHost {
    using toolCameraHost::toolCameraHost;
    void editFace(pos3D&, entity& owner, int index, bool add) override {
        faces.push_back({&owner, index, add});
    }
    texture* currentTexture(mapEntity&) override { return paint; }
    struct call {
        entity* owner;
        int index;
        bool add;
    };
    std::vector<call> faces;
    texture* paint = nullptr;
};
} // namespace

TEST(cameraClicks, faceEditHandsTheFaceOnAndAltPaintsItInOneStep) {
    cameraBench b;
    faceRecorder hooks(*b.tools);
    b.camera.host = &hooks;
    b.map().selectOnly(&b.brush(0));
    ASSERT_TRUE(b.camera.startFaceEdit());
    b.camera.face = {&b.brush(0), 2};
    b.click(true);
    ASSERT_EQ(hooks.faces.size(), 1u);
    EXPECT_EQ(hooks.faces[0].index, 2);
    EXPECT_TRUE(hooks.faces[0].add);
    EXPECT_EQ(b.map().selectionCount(), 1u); // no selection change in face edit

    texture paint("paint");
    paint.width = paint.height = 32;
    hooks.paint = &paint;
    // The brush is found again by its identity after painting, so the checks do not depend on its
    // being the same object or in the same place in the list.
    const entityId id = b.brush(0).identity();
    const std::size_t steps = b.map().getUndo().stepCount();
    // The third modifier, Alt, paints the face. The step count must rise by exactly 1, so a single
    // undo step covers the change.
    b.camera.leftButtonDown(10, 10, 0, 0, {false, false, true}, [](uint8_t) { return false; });
    EXPECT_EQ(b.map().getUndo().stepCount(), steps + 1);
    EXPECT_TRUE(b.map().isModified());
    const entity& painted = *b.map().findEntity(id);
    EXPECT_EQ(painted.getBrush().faceAt(2)->name, "paint");
    // Both the texture's name and the pointer to it must change on the face.
    EXPECT_EQ(painted.getBrush().faceAt(2)->tex, &paint);
}

namespace {
// Adds a scripted vertex to the scripted picks. A default hit stands for no vertex under the
// pointer.
class vertexCamera : public scriptedCamera {
  public:
    using scriptedCamera::scriptedCamera;
    vertexHit pickVertex(int, int) override { return hit; }
    vertexHit hit;
};
} // namespace

TEST(cameraClicks, touchUpClicksMarkVerticesOnceEach) {
    cameraBench b;
    // A second camera on the same document, because the one in the bench cannot script vertices.
    // It shares the bench's hooks.
    vertexCamera camera(b.doc.get());
    camera.host = &b.cameraHooks;
    b.map().selectOnly(&b.brush(0));
    camera.startTouchUp();
    auto click = [&](vec3 p, bool control) {
        camera.hit = {p, &b.brush(0)};
        camera.leftButtonDown(1, 1, 0, 0, {control, false, false}, [](uint8_t) { return false; });
    };
    click({0, 0, 0}, false);
    click({64, 0, 0}, true);
    click({64, 0, 0}, true); // already marked: no second record
    ASSERT_EQ(b.map().markedVertices.size(), 2u);
    // A click without Ctrl replaces the marks, so the 2 from before become 1.
    click({0, 64, 0}, false);
    ASSERT_EQ(b.map().markedVertices.size(), 1u);
    EXPECT_EQ(b.map().markedVertices[0].p, (vec3{0, 64, 0}));
    // Nothing under the pointer changes nothing.
    camera.hit = {};
    camera.leftButtonDown(1, 1, 0, 0, {}, [](uint8_t) { return false; });
    EXPECT_EQ(b.map().markedVertices.size(), 1u);
    // Leaving touch-up clears the marks that are left.
    camera.endTouchUp();
    EXPECT_TRUE(b.map().markedVertices.empty());
}
