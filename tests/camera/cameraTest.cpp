/*
 * Checks the 3D camera from its input to its place in the document. Keys, mouse and joystick are
 * reduced to yaw, pitch, roll and movement units, which change a position and a direction; the
 * projection is then tested from such a pose. The poses are set on a camera without a document,
 * while the later tests attach one to a map to see that edits, undo, redo and selection changes
 * reach it. Angles turn by 0.0125 radians per unit, and yaw 0 looks along +x with +y to the left.
 */
#include "app/keyBindings.h"
#include "camera/pos3D.h"
#include "document/entityClass.h"
#include "support/editFixtures.h"
#include "support/fakeJoystick.h"
#include "support/fakePrompts.h"
#include "support/undoOperations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

constexpr uint8_t VK_SHIFT = 16, VK_CONTROL = 17, VK_UP = 38;

cameraSettings defaultSettings() {
    cameraSettings s;
    s.keys = defaultCameraKeys();
    return s;
}

// The keys held: a set of virtual-key codes.
keyProbe held(std::set<uint8_t> keys) {
    // The set is captured by value because the probe is used after the parameter is gone.
    return [keys](uint8_t vk) { return keys.count(vk) > 0; };
}

// A camera at the origin looking along +x, with the default keys and no document. The window is
// declared first, so it outlives the camera that points to it.
struct posed {
    headlessWindow window{800, 600};
    posedCamera camera{nullptr};
    posed() {
        camera.settings = defaultSettings();
        camera.window = &window;
        camera.placeAt(0, 0, 0, 0);
    }
};

void expectNear(const vec3& got, const vec3& want, float tolerance = 1e-5f) {
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "axis " << i;
}

} // namespace

TEST(cameraPose, keysTurnAndMoveByTheirUnits) {
    posed p;
    ASSERT_TRUE(p.camera.keyDown(held({39}))); // Right arrow: yaw 10 = 0.125 radians right
    // The cosine and the negative sine of 0.125: a turn to the right goes towards -y.
    expectNear(p.camera.getDirection(), {0.992198f, -0.124675f, 0});

    p.camera.placeAt(0, 0, 0, 0);
    p.camera.keyDown(held({VK_UP}));
    expectNear(p.camera.getPosition(), {40, 0, 0});
    // The position adds up over the calls: 40 from the step before plus 160.
    p.camera.keyDown(held({VK_UP, VK_CONTROL})); // Run: 4 x 40
    expectNear(p.camera.getPosition(), {200, 0, 0});
    p.camera.keyDown(held({'W'}));             // Move Up: rise -40 goes up
    p.camera.keyDown(held({'X', VK_CONTROL})); // Strafe Right 160: along direction x up = -y
    expectNear(p.camera.getPosition(), {200, -160, 40});
    p.camera.keyDown(held({36})); // Look up: pitch -10 looks up
    // Ten units of pitch are 0.125 radians, whose sine is about 0.1247.
    EXPECT_GT(p.camera.getDirection()[2], 0.12f);
    // Q is bound to nothing, and the result tells the caller that the key was not used.
    EXPECT_FALSE(p.camera.keyDown(held({'Q'})));
    EXPECT_GT(p.window.invalidations, 0);
}

TEST(cameraPose, placeAtAndLookAt) {
    posed p;
    p.camera.placeAt(10, 20, 30, 90);
    expectNear(p.camera.getPosition(), {10, 20, 30});
    expectNear(p.camera.getDirection(), {0, 1, 0});
    // From (10, 20) to (110, 120) the offset is 100 on both axes, which normalises to 0.7071 each;
    // the height of 999 has no influence.
    p.camera.lookAt({110, 120, 999}, 2); // the z component (0) stays
    expectNear(p.camera.getDirection(), {0.7071068f, 0.7071068f, 0});
}

TEST(cameraMouse, lookTurnsWithMlookHeldAndDragMovesWithTheRightButton) {
    posed p;
    // Movement is measured from the last position, so it has to be set before the first move.
    p.camera.setLastMouse(100, 100);
    // Shift and the left button, 10 pixels right: 0.125 radians right.
    EXPECT_TRUE(p.camera.mouseMoved(110, 100, true, false, held({VK_SHIFT})));
    const vec3 d = p.camera.getDirection();
    EXPECT_NEAR(std::atan2(d[1], d[0]), -0.125, 1e-5);
    // Shift released while the button is still down: no more turning.
    EXPECT_FALSE(p.camera.mouseMoved(130, 100, true, false, held({})));
    // The mouse went 20 pixels further, so any turning would show as a changed direction.
    expectNear(p.camera.getDirection(), d);
    // The right button drags: strafe and rise by the pixels, times 4 with Run.
    p.camera.placeAt(0, 0, 0, 0);
    p.camera.setLastMouse(0, 0);
    // Five pixels right and ten down, times 4, give a strafe of 20 towards -y and a drop of 40.
    EXPECT_TRUE(p.camera.mouseMoved(5, 10, false, true, held({VK_CONTROL})));
    expectNear(p.camera.getPosition(), {0, -20, -40});
    EXPECT_EQ(p.camera.lastMousePosition(), (std::pair<int, int>{5, 10}));
}

// A deflection below 4800 counts as zero; from there on it is divided by the speed of 300, so 4800
// gives 16 at once and does not start from zero at the edge.
TEST(cameraJoystick, deadZoneSpeedAndAxisMapping) {
    joystickReading centre;
    struct row {
        const char* what;
        std::array<int, 6> axes;
        uint32_t buttons;
        int axisCount;
        bool swap;
        std::array<int, 6> move; // yaw pitch roll strafe rise back
    };
    // With up to three axes, holding button 1 turns the same deflections into strafe, rise and
    // back. With six, the first three move and the others turn without a button: 12000 gives pitch
    // 40, 15000 gives yaw -50 and 30000 gives roll 100.
    const std::vector<row> rows = {
        {"inside the dead zone", {4799, -4799, 0, 0, 0, 0}, 0, 2, false, {0, 0, 0, 0, 0, 0}},
        {"at its edge", {4800, 0, 0, 0, 0, 0}, 0, 2, false, {16, 0, 0, 0, 0, 0}},
        {"pitch swapped", {0, 6000, 0, 0, 0, 0}, 0, 2, true, {0, -20, 0, 0, 0, 0}},
        {"third axis rolls", {0, 0, -9000, 0, 0, 0}, 0, 3, false, {0, 0, -30, 0, 0, 0}},
        {"button 1 moves", {4800, 6000, 9000, 0, 0, 0}, 1, 3, false, {0, 0, 0, 16, 20, 30}},
        {"six axes",
         {4800, 6000, 9000, 12000, 15000, 30000},
         0,
         6,
         false,
         {-50, 40, 100, 16, 20, 30}},
    };
    for (const row& r : rows) {
        joystickReading reading;
        reading.axes = r.axes;
        reading.buttons = r.buttons;
        EXPECT_EQ(joystickMove(reading, centre, r.axisCount, 300, r.swap), r.move) << r.what;
    }
}

TEST(cameraJoystick, aTickMovesOnlyOutsideTheDeadZone) {
    posed p;
    p.camera.settings.joystickSpeed = 300;
    fakeJoystick stick;
    // The stick rests at 100 and not at zero, so the dead zone must be measured from this value: a
    // reading of 4899 is still inside it.
    stick.middle.axes[0] = 100;
    stick.now.axes[0] = 100 + 4799;
    p.camera.joystickTick(stick);
    expectNear(p.camera.getDirection(), {1, 0, 0});
    stick.now.axes[0] = 100 + 4800; // yaw 16
    p.camera.joystickTick(stick);
    const vec3 d = p.camera.getDirection();
    // 4800 / 300 = 16 units, or 0.2 radians to the right.
    EXPECT_NEAR(std::atan2(d[1], d[0]), -16 * 0.0125, 1e-5);
    // The last reading still lies outside the dead zone, so using it once more would turn the
    // camera.
    stick.readable = false;
    p.camera.joystickTick(stick);
    expectNear(p.camera.getDirection(), d);
}

TEST(cameraProjection, aPointAheadIsInTheMiddleAndTheAspectStaysFinite) {
    posed p;
    p.camera.resize(800, 600);
    p.camera.placeAt(0, 0, 0, 90);
    const auto ahead = transformPoint(p.camera.projection(), {0, 500, 0});
    EXPECT_NEAR(ahead[0], 0, 1e-6);
    EXPECT_NEAR(ahead[1], 0, 1e-6);
    // 60 degrees vertically: a point 30 degrees above the axis is at the top edge.
    const auto top = transformPoint(p.camera.projection(), {0, 100, 100 * std::tan(0.5236f)});
    // The half angle is 30 degrees, 0.5236 radians, and 1 is the upper edge in normalised
    // coordinates.
    EXPECT_NEAR(top[1], 1, 1e-3);
    // A point to the right (x, looking along +y) is on the right.
    EXPECT_GT(transformPoint(p.camera.projection(), {50, 500, 0})[0], 0);

    // A height of zero is treated as one, giving 800 / 1 where a division by zero would spoil the
    // projection matrix.
    p.camera.resize(800, 0);
    EXPECT_EQ(p.camera.aspect(), 800);

    // The pick region around a pixel blows that pixel up to the middle of the viewport.
    const mat4 region = pickRegionMatrix(600, 150, 4, 4, {0, 0, 800, 600});
    const auto atPixel = transformPoint(region, {600.0f / 400 - 1, 150.0f / 300 - 1, 0});
    // Pixel (600, 150) lies at (0.5, -0.5) in normalised coordinates, and the region matrix has to
    // carry that point to the origin.
    EXPECT_NEAR(atPixel[0], 0, 1e-9);
    EXPECT_NEAR(atPixel[1], 0, 1e-9);
}

namespace {

// "3D camera to start" on a map from text with the shipped entity classes.
struct startCase {
    // The document is declared last so that it is destroyed before the classes and resources it
    // was read with.
    fakeResources resources;
    entityClassList classes;
    std::unique_ptr<mapEntity> doc;
    explicit startCase(const std::string& text) {
        // Loaded before the map is read, because the camera's height comes from the bounding box
        // of the start's class.
        classes.load(std::string(CINDRAL_ASSETS_DIR) + "/ents.qc");
        doc = readMapText(text, resources, &classes).document;
    }
};

std::string entityText(const std::string& keys) {
    return "{\n" + keys + "}\n";
}

} // namespace

TEST(cameraToStart, standsOnThePlayerStartLookingAlongItsAngle) {
    fakePrompts prompts;
    startCase m(worldspawnText("") +
                entityText("\"classname\" \"info_player_start\"\n\"origin\" \"0 0 24\"\n"
                           "\"angle\" \"90\"\n"));
    posed p;
    p.camera.map = m.doc.get();
    ASSERT_TRUE(cameraToStart(p.camera));
    expectNear(p.camera.getPosition(), {0, 0, 56}); // 24 + 2 x the box's maximum y (16)
    expectNear(p.camera.getDirection(), {0, 1, 0});

    // Without an origin a start counts as none; without an angle the camera looks along +x.
    startCase none(worldspawnText("") + entityText("\"classname\" \"info_player_start\"\n"));
    p.camera.map = none.doc.get();
    EXPECT_FALSE(cameraToStart(p.camera));
    ASSERT_EQ(prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{"No info_player_start entity!"});

    // The checks above need no corpus, so a missing file skips just the rest.
    const std::filesystem::path path =
        std::filesystem::path(CINDRAL_CORPUS_DIR) / "maps/q1_sealing.map";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not here";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    startCase sealing(text.str());
    p.camera.map = sealing.doc.get();
    ASSERT_TRUE(cameraToStart(p.camera));
    expectNear(p.camera.getPosition(), {-240, 80, 88});
    expectNear(p.camera.getDirection(), {1, 0, 0});
}

namespace {

// A camera that records what reaches it from its document.
class recordingCamera : public pos3D {
  public:
    using pos3D::pos3D;
    // The overrides only record and do not call the base class, so the tests see the notifications
    // and none of the camera's own work. Identities are stored and not pointers, so they can still
    // be compared after an entity is gone.
    void entityChanged(entity& e, bool) override { changed.insert(e.identity()); }
    void entityRemoved(entity& e) override { removed.insert(e.identity()); }
    void afterSelectionChange() override { ++selections; }
    std::set<entityId> changed, removed;
    int selections = 0;
    // The selection count is left alone.
    void clear() {
        changed.clear();
        removed.clear();
    }
};

// Every identity in the subtrees of `entities`.
void collect(const entity& e, std::set<entityId>& out) {
    out.insert(e.identity());
    for (const entity* child : e.getEntityList())
        collect(*child, out);
}

} // namespace

// Each operation is run, undone and redone, and after each of the three the document's own change
// record is the measure of what the camera should have heard. Undo turns additions into removals,
// so both kinds of notification are exercised in both directions.
TEST(cameraFollowsTheDocument, everyOperationUndoneAndRedoneReachesTheCamera) {
    for (const operationCase& c : undoOperationCases()) {
        fakePrompts prompts;
        editMap m(sampleMapText());
        // Runs before the camera and the subscription exist, so the preparation is not counted as
        // part of the step.
        c.prepare(m);
        recordingCamera camera(m.doc.get());
        std::vector<documentChange> seen;
        auto sub = m.doc->subscribe([&](const documentChange& change) {
            documentChange copy = change;
            seen.push_back(copy);
        });
        // What the step touched, in whole subtrees: each must reach the camera.
        auto check = [&](const char* when) {
            // A failed assertion leaves only this lambda, not the test.
            ASSERT_FALSE(seen.empty()) << c.name;
            // Only the latest change is compared, the one from the step just made.
            const documentChange& step = seen.back();
            std::set<entityId> present, gone;
            for (const entity* e : step.added)
                collect(*e, present);
            for (const auto& r : step.changed)
                collect(*r.after, present);
            for (const entity* e : step.removed)
                collect(*e, gone);
            // Checked in one direction: the camera may hear of more entities than the record
            // names, but not of fewer.
            for (entityId id : present)
                EXPECT_TRUE(camera.changed.count(id)) << c.name << " " << when << " " << id;
            for (entityId id : gone)
                EXPECT_TRUE(camera.removed.count(id)) << c.name << " " << when << " " << id;
            // Without this, a step that touched nothing would pass both loops above.
            EXPECT_FALSE(present.empty() && gone.empty()) << c.name << " " << when;
            camera.clear();
        };
        ASSERT_TRUE(c.run(m)) << c.name;
        check("done");
        ASSERT_TRUE(m.doc->undoStep()) << c.name;
        check("undone");
        ASSERT_TRUE(m.doc->redoStep()) << c.name;
        check("redone");
    }
}

TEST(cameraFollowsTheDocument, aSelectionMadeOutsideAnEditReachesIt) {
    editMap m(sampleMapText());
    recordingCamera camera(m.doc.get());
    m.doc->selectOnly(&m.at(0, 0));
    m.doc->selectionChanged();
    // Selecting and announcing together notify the camera exactly once.
    EXPECT_EQ(camera.selections, 1);
}

TEST(cameraModes, faceEditNeedsASelectionAndRestoresTheRenderMode) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    headlessWindow window(100, 100);
    pos3D camera(m.doc.get());
    camera.window = &window;
    camera.renderMode = renderModes::solid;
    // With nothing selected the mode must not change at all; the user gets a message instead.
    EXPECT_FALSE(camera.startFaceEdit());
    EXPECT_EQ(prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{"Select a brush first"});
    EXPECT_EQ(camera.editMode, editModes::normal);

    m.doc->selectOnly(&m.at(0, 0));
    ASSERT_TRUE(camera.startFaceEdit());
    EXPECT_EQ(camera.editMode, editModes::faceEdit);
    // Face editing switches to wireframe and has to remember the solid mode for its end.
    EXPECT_EQ(camera.renderMode, renderModes::wireframe);
    camera.endFaceEdit();
    EXPECT_EQ(camera.editMode, editModes::normal);
    EXPECT_EQ(camera.renderMode, renderModes::solid);

    // A mark left over from earlier work, which starting a touch-up has to clear.
    m.doc->markedVertices.push_back({{0, 0, 0}, &m.at(0, 0)});
    camera.startTouchUp();
    EXPECT_TRUE(m.doc->markedVertices.empty());
    EXPECT_EQ(camera.drawFlags(), pos3D::DRAW_VERTICES);
    // Changed during the touch-up: ending it drops the vertex flag, and the flags then follow the
    // current setting and not the one at the start.
    camera.settings.renderPointEntities = false;
    camera.endTouchUp();
    EXPECT_EQ(camera.drawFlags(), pos3D::NO_POINT_ENTITIES);
    EXPECT_EQ(camera.renderMode, renderModes::solid);
}
