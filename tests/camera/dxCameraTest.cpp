// The retained camera without a display: its scene, its frames and movement, its lights and its
// picks, and the scene following every edit of the document.

#include "camera/dxCamera.h"
#include "document/brushBuild.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"
#include "support/undoOperations.h"
#include "textures/faceProjection.h"
#include "textures/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Checks the retained camera by reading its scene graph, pose and picks directly, so no drawing
// context is needed. Most tests build a small map from text, attach a camera to its document and
// compare mesh groups, directions or picked entities with values worked out by hand or by a second
// route. Edits written straight into faces or settings are followed by rebuildScene, while edits
// made through the document are expected to reach the scene by themselves. Those updates are
// judged by comparing describeScene before and after a full rebuild. The light test needs no
// document and builds its own graph.
constexpr int WIDTH = 200, HEIGHT = 150;

// The camera is constructed from the document inside map, so map has to stay declared first:
// members are initialised in this order and destroyed in reverse, which lets the camera go while
// its document still exists.
struct retained {
    editMap map;
    DXpos3D camera;
    // The movement method and the view size are set before attach, so the scene is first built
    // with both in place. A failed attach is reported but does not stop the test, because EXPECT
    // is used in a constructor.
    explicit retained(const std::string& text, int method = 0) : map(text), camera(map.doc.get()) {
        camera.settings.moveMethod = method;
        camera.resize(WIDTH, HEIGHT);
        EXPECT_TRUE(camera.attach(false));
    }
};

// The box runs from x = 64 to 128, so a camera at the origin with heading 0, which looks along +x,
// has its near face 64 units ahead.
const std::string WALL = cuboidText(64, -64, -64, 128, 64, 64);

// The pointers are borrowed from the graph, so collect them again after a rebuild or a change of
// mode or selection. An entity without meshes gives an empty list, and a loop over that checks
// nothing; tests that depend on the loop need a separate check that something was found.
std::vector<const sceneMesh*> meshesOf(const DXpos3D& camera, const entity& e) {
    std::vector<const sceneMesh*> out;
    for (const auto& m : camera.graph().meshes())
        if (m->owner == e.identity())
            out.push_back(m.get());
    return out;
}

// Gives null for an entity without children. The display flag test dereferences the result at
// once, so its groups must each contain a brush.
entity* first(entity& e) {
    for (entity* child : e.getEntityList())
        return child;
    return nullptr;
}

// Entities of the subtree in reading order with `classname`.
std::vector<entity*> ofClass(entity& e, const std::string& classname) {
    std::vector<entity*> out;
    // An entity without a classname is passed over, but its children are still searched. The
    // parent is added before its children, which is why indexes into the result follow the order
    // of the map text.
    if (const std::string* c = e.getKey("classname"); c && *c == classname)
        out.push_back(&e);
    for (entity* child : e.getEntityList())
        for (entity* x : ofClass(*child, classname))
            out.push_back(x);
    return out;
}

void expectNear(const vec3& a, const vec3& b, double tolerance, const std::string& what) {
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(a[k], b[k], tolerance) << what << " axis " << k;
}

} // namespace

TEST(retainedCamera, renderQualityFollowsTheModeAndTheLightBits) {
    retained r(worldspawnText(""));
    struct row {
        uint8_t mode;
        uint8_t bits;
        uint8_t quality;
    };
    // In these rows the high hex digit goes with the mode: 4 for modes 0 and 4, 8 for modes 1, 2
    // and 5. The low digit goes with the bits: 0 for none, 9 for 1 and 6, and A for 8 and 0x18,
    // which both contain bit 8.
    for (const row& c : {row{2, 8, 0x8A}, row{0, 1, 0x49}, row{0, 0, 0x40}, row{1, 0, 0x80},
                         row{4, 6, 0x49}, row{5, 0x18, 0x8A}}) {
        r.camera.lightBits = c.bits;
        EXPECT_EQ(r.camera.renderQuality(c.mode), c.quality)
            << int(c.mode) << " bits " << int(c.bits);
    }
}

TEST(retainedCamera, placeAtTurnsByWholeMovementUnitsAndSetPositionRoundTrips) {
    for (int method : {0, 1}) {
        retained r(worldspawnText(""), method);
        r.camera.placeAt(0, 0, 0, 90);
        const vec3 d = r.camera.getDirection();
        // The heading is rounded to whole movement units, so 90 degrees may miss +y by up to
        // 0.0125 radians, about 0.7 degrees. The clamp matters because rounding can leave d[1]
        // slightly above 1, where acos gives NaN and the comparison would fail.
        EXPECT_LT(std::acos(std::clamp(static_cast<double>(d[1]), -1.0, 1.0)), 0.0125);
        EXPECT_NEAR(d[2], 0, 1e-6);
        r.camera.setPosition({-240, 80, 88});
        expectNear(r.camera.getPosition(), {-240, 80, 88}, 1e-4, "position");
    }
}

TEST(retainedCamera, unrestrictedSingleAxisMovesEqualTheOpenGLCameras) {
    // From a turned start, each of the six movements alone.
    const std::array<std::array<int, 6>, 6> moves{{{17, 0, 0, 0, 0, 0},
                                                   {0, -23, 0, 0, 0, 0},
                                                   {0, 0, 31, 0, 0, 0},
                                                   {0, 0, 0, 40, 0, 0},
                                                   {0, 0, 0, 0, -40, 0},
                                                   {0, 0, 0, 0, 0, 160}}};
    for (const auto& m : moves) {
        retained r(worldspawnText(""));
        cameraPose gl;
        r.camera.placeAt(10, 20, 30, 0);
        gl.placeAt(10, 20, 30, 0);
        // The three turns are applied one after another to the same pose, so the movement under
        // test starts from all of them combined. Both cameras receive identical calls; any drift
        // between them would show in the comparison below.
        for (const auto& start :
             {std::array<int, 6>{40, 0, 0, 0, 0, 0}, {0, 30, 0, 0, 0, 0}, {0, 0, 12, 0, 0, 0}}) {
            r.camera.move(start[0], start[1], start[2], 0, 0, 0);
            gl.move(start[0], start[1], start[2], 0, 0, 0);
        }
        r.camera.move(m[0], m[1], m[2], m[3], m[4], m[5]);
        gl.move(m[0], m[1], m[2], m[3], m[4], m[5]);
        const std::string what = "move " + std::to_string(m[0]) + std::to_string(m[1]) +
                                 std::to_string(m[2]) + std::to_string(m[3]);
        expectNear(r.camera.getDirection(), gl.direction, 1e-4, what + " direction");
        expectNear(r.camera.pose.up, gl.up, 1e-4, what + " up");
        expectNear(r.camera.getPosition(), gl.position, 1e-3, what + " position");
    }
}

TEST(retainedCamera, likeQuakeKeepsTheRightVectorLevel) {
    retained r(worldspawnText(""), 1);
    r.camera.placeAt(0, 0, 0, 30);
    for (int i = 0; i < 20; ++i) {
        // The uneven pattern mixes turns of both signs with sideways steps. Over 20 rounds the
        // first argument adds up to 7 x 25 - 13 x 7 = 84 and the second to 10 x 11 - 10 x 4 = 70,
        // so the camera ends well away from its start and any roll that built up would show.
        r.camera.move(i % 3 == 0 ? 25 : -7, i % 2 == 0 ? 11 : -4, 0, 5, 0, -3);
        const vec3 right = cross(r.camera.getDirection(), r.camera.pose.up);
        EXPECT_NEAR(right[2], 0, 1e-5) << "step " << i;
    }
    // The positive directions of the contract: yaw right, pitch down.
    r.camera.placeAt(0, 0, 0, 0);
    r.camera.move(10, 0, 0, 0, 0, 0);
    EXPECT_LT(r.camera.getDirection()[1], 0);
    r.camera.move(0, 10, 0, 0, 0, 0);
    EXPECT_LT(r.camera.getDirection()[2], 0);
    // Looking at a point turns the heading toward it, level.
    r.camera.setPosition({0, 0, 0});
    // The target lies 50 units above the camera, yet the expected direction has no z part: only
    // the horizontal bearing is used.
    r.camera.lookAt({0, 100, 50}, 2);
    expectNear(r.camera.getDirection(), {0, 1, 0}, 1e-5, "lookAt");
}

TEST(retainedCamera, displayFlagsOverrideTheModeForTheEntityAndItsChildren) {
    // A func_group flagged "Only wireframe" and "Only render textured" (16 + 4) holding a brush
    // without flags, and a second group flagged "Only textured wireframe" (8).
    retained r(worldspawnText("{\n\"classname\" \"func_group\"\n\"XMPcindralflags\" \"20\"\n" +
                              WALL +
                              "}\n{\n\"classname\" \"func_group\"\n\"XMPcindralflags\" \"8\"\n" +
                              cuboidText(0, 200, 0, 64, 264, 64) + "}\n"));
    r.camera.setRenderMode(renderModes::solid);
    const std::vector<entity*> top = ofClass(*r.map.doc, "func_group");
    ASSERT_EQ(top.size(), 2u);
    entity& inner = *first(*top[0]);
    // The brush has no flags of its own, so wire here can only come from its group, against the
    // solid mode set for the whole camera.
    for (const sceneMesh* m : meshesOf(r.camera, inner))
        EXPECT_EQ(m->groups()[0].quality, quality::wire);
    entity& second = *first(*top[1]);
    ASSERT_FALSE(meshesOf(r.camera, second).empty());
    for (const sceneMesh* m : meshesOf(r.camera, second)) {
        EXPECT_EQ(m->groups()[0].quality, quality::wire);
        EXPECT_FALSE(m->groups()[0].perspective);
    }
    // Guards the first loop, which would pass without checking anything if the brush had no
    // meshes.
    EXPECT_FALSE(meshesOf(r.camera, inner).empty());
}

TEST(retainedCamera, aPointLightGivesHalfNDotLInsideItsRangeAndNothingBeyond) {
    sceneGraph g;
    sceneFrame* root = g.createFrame(nullptr);
    sceneFrame* at = g.createFrame(root);
    at->setPosition(root, {0, 0, 100});
    sceneLight point;
    point.type = sceneLight::kind::point;
    point.range = 300;
    point.constant = 2;
    point.at = at;
    point.scope = root;
    const sceneLight* l = g.createLight(point);
    // Straight above, and at 60 degrees off the normal.
    EXPECT_NEAR(l->intensity({0, 0, 0}, {0, 0, 1}), 0.5, 1e-9);
    // The light is 200 units away here, inside the range, and N.L is 100 / 200 = 0.5; the constant
    // of 2 halves that to 0.25. The next point is 301 units away, just past the range of 300, and
    // the last one faces away from the light.
    EXPECT_NEAR(l->intensity({100 * std::sqrt(3.0), 0, 0}, {0, 0, 1}), 0.25, 1e-9);
    EXPECT_EQ(l->intensity({0, 0, -201}, {0, 0, 1}), 0);
    EXPECT_EQ(l->intensity({0, 0, 0}, {0, 0, -1}), 0);
    // A spot of umbra 60 and penumbra 90 degrees looking down: full within 30 degrees, half way
    // at 37.5, nothing from 45.
    sceneLight spot = point;
    spot.type = sceneLight::kind::spot;
    spot.constant = 1;
    spot.umbra = std::numbers::pi / 3;
    spot.penumbra = std::numbers::pi / 2;
    // Both lights share this frame, so turning it aims the spot. The point light's checks come
    // before the turn.
    at->setOrientation(root, {0, 0, -1}, {1, 0, 0});
    // Gives the point on the plane z = 0, 100 units below the light, that is seen from it at this
    // angle off the vertical.
    auto across = [](double degrees) {
        return dvec3{100 * std::tan(degrees * std::numbers::pi / 180), 0, 0};
    };
    // Dividing by the z part of the direction to the light takes out N.L and leaves the cone's
    // share alone. The points stay within about 144 units, so the range of 300 does not interfere.
    auto share = [&](double degrees) {
        const dvec3 p = across(degrees);
        const dvec3 toLight = normalise(subtract(dvec3{0, 0, 100}, p));
        return spot.intensity(p, {0, 0, 1}) / toLight[2];
    };
    EXPECT_NEAR(share(29), 1, 1e-9);
    // The cone angles are full widths, so the fade runs from 30 to 45 degrees off the axis and
    // 37.5 is its middle. The fade is linear in the angle: interpolating cosines would give about
    // 0.54 and fail.
    EXPECT_NEAR(share(37.5), 0.5, 1e-9);
    EXPECT_EQ(share(46), 0);
}

TEST(retainedCamera, faceMeshesCarryTheFaceTextureCoordinates) {
    retained r(worldspawnText(WALL));
    entity& brush = *ofClass(*r.map.doc, "brush").at(0);
    for (const auto& f : brush.getBrush().getFaces()) {
        f->rotation = 30;
        f->xoffset = 5;
        f->yscale = 2;
        refreshTextureCoordinates(*f);
    }
    // The faces were changed directly, without an edit of the document, so the scene has to be
    // rebuilt to pick up the new coordinates.
    r.camera.rebuildScene();
    int checked = 0;
    for (const sceneMesh* m : meshesOf(r.camera, brush)) {
        // For a brush mesh, part is the index of its face, which leads back to the values the
        // projector needs.
        const face& f = *brush.getBrush().faceAt(m->part);
        const auto [w, h] = texturing::projectionSize(f.tex);
        const texturing::projector project(
            f.pl.normal, {f.rotation, f.xoffset, f.yoffset, f.xscale, f.yscale, w, h});
        for (const meshVertex& v : m->groups()[0].vertices) {
            const auto st = project(v.position);
            EXPECT_NEAR(v.u, st.s, 1e-4);
            EXPECT_NEAR(v.v, st.t, 1e-4);
            ++checked;
        }
    }
    // Six faces with four vertices each. The count also fails if meshes are absent or a face is
    // built twice.
    EXPECT_EQ(checked, 24);
}

TEST(retainedCamera, aLitFaceShowsItsImageUnrotatedInTexturedModeOnly) {
    retained r(worldspawnText(WALL));
    entity& brush = *ofClass(*r.map.doc, "brush").at(0);
    face& wall = *brush.getBrush().faceAt(0);
    wall.rotation = 45;
    wall.xoffset = 3;
    wall.yoffset = -2;
    litImage image;
    image.width = image.height = 4;
    image.pixels.assign(16, 200);
    image.grayscale = true;
    image.minimumS = -70;
    image.minimumT = -66;
    image.extentS = 130;
    image.extentT = 140;
    // Only face 0 of this brush has a lit image; null for the others leaves them with their own
    // texture. The camera is handed a pointer to the local image, not an image of its own.
    r.camera.litImages = [&](entityId owner, int index) -> const litImage* {
        return owner == brush.identity() && index == 0 ? &image : nullptr;
    };
    r.camera.rebuildScene();
    const auto axes = texturing::textureAxes(wall.pl.normal);
    bool seen = false;
    for (const sceneMesh* m : meshesOf(r.camera, brush)) {
        if (m->part != 0)
            continue;
        seen = true;
        const meshGroup& g = m->groups()[0];
        ASSERT_TRUE(g.texture);
        EXPECT_EQ(g.texture->palette[200], (std::array<uint8_t, 3>{200, 200, 200}));
        for (const meshVertex& v : g.vertices) {
            const dvec3 p = toDouble(v.position);
            // The offset is added and the image's minimum of -70 subtracted, then the sum is
            // scaled by the extent: a vertex at 64 along axes.s gets (64 + 3 + 70) / 130, about
            // 1.05. The face's rotation of 45 has no part in the formula, which is what unrotated
            // means here.
            EXPECT_NEAR(v.u, (dot(p, axes.s) + 3 + 70) / 130, 1e-5);
            EXPECT_NEAR(v.v, (dot(p, axes.t) - 2 + 66) / 140, 1e-5);
        }
    }
    EXPECT_TRUE(seen);
    // Textured wireframe keeps the texture.
    r.camera.setRenderMode(renderModes::texturedWireframe);
    for (const sceneMesh* m : meshesOf(r.camera, brush)) {
        if (m->part == 0) {
            const auto& tex = m->groups()[0].texture;
            // The lit image is recognised by its 16 pixels. A group with no texture passes as
            // well.
            EXPECT_TRUE(!tex || tex->pixels->size() != 16);
        }
    }
}

TEST(retainedCamera, picksAreRayCastNearestFirst) {
    fakePrompts prompts;
    retained r(worldspawnText(WALL + cuboidText(200, -64, -64, 260, 64, 64) +
                              "{\n\"classname\" \"light\"\n\"origin\" \"32 0 0\"\n}\n"));
    // Indexes into top are 0 for the wall, 1 for the brush behind it and 2 for the light, which is
    // appended last although it stands nearest at x = 32.
    std::vector<entity*> top = ofClass(*r.map.doc, "brush");
    top.push_back(ofClass(*r.map.doc, "light").at(0));
    r.camera.placeAt(0, 0, 0, 0);
    // The light's box stands in front of the wall: the nearest visual is a box.
    EXPECT_EQ(r.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), nullptr);
    // The last argument admits point entities. Without it the pick above gives null and does not
    // go on to the wall behind the light's box.
    EXPECT_EQ(r.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, true), top[2]);
    r.camera.settings.renderPointEntities = false;
    r.camera.rebuildScene();
    EXPECT_EQ(r.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), top[0]);
    // pickFace looks through unselected brushes to the selected one behind.
    r.map.doc->selectOnly(top[1]);
    const auto hit = r.camera.pickFace(WIDTH / 2, HEIGHT / 2);
    EXPECT_EQ(hit.owner, top[1]);
    ASSERT_TRUE(hit.get());
    // Both brushes have a face with this normal, so the owner check above is what proves the wall
    // was passed over.
    EXPECT_EQ(hit.get()->pl.normal, (dvec3{-1, 0, 0}));
    // Wireframe still hits polygons; beside the wall the centre meets nothing.
    r.camera.setRenderMode(renderModes::wireframe);
    // The second brush is still selected, but pickObject takes the nearest brush whatever the
    // selection.
    EXPECT_EQ(r.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), top[0]);
    r.camera.placeAt(0, 0, 0, 180);
    EXPECT_EQ(r.camera.pickObject(WIDTH / 2, HEIGHT / 2, false, false), nullptr);
}

TEST(retainedCamera, selectionPaintsTheSelectedTreeAndNothingElse) {
    retained r(sampleMapText());
    r.camera.setRenderMode(renderModes::solid);
    entity& door = r.map.at(0, 2);
    r.map.doc->selectOnly(&door);
    // selectOnly changes the selection and selectionChanged announces it; the colours are read
    // only after both.
    r.map.doc->selectionChanged();
    for (const auto& m : r.camera.graph().meshes()) {
        bool under = false;
        // Looks one level down, so a mesh owned by a grandchild of the door would count as outside
        // the selection.
        for (entity* child : door.getEntityList())
            under = under || m->owner == child->identity();
        under = under || m->owner == door.identity();
        // Comparing the two truths checks both directions at once: selected meshes must have the
        // colour and the others must not.
        EXPECT_EQ(m->groups()[0].colour == SELECTION_COLOUR, under) << m->owner;
    }
    r.map.doc->selectOnly(nullptr);
    r.map.doc->selectionChanged();
    for (const auto& m : r.camera.graph().meshes())
        EXPECT_NE(m->groups()[0].colour, SELECTION_COLOUR);
}

TEST(retainedCamera, theUpdatedSceneEqualsARebuiltOneAfterEveryEdit) {
    for (int mode : {int(renderModes::textured), int(renderModes::solid)}) {
        for (const operationCase& c : undoOperationCases()) {
            fakePrompts prompts;
            editMap m(sampleMapText());
            // The preparation runs before the camera attaches, so it is part of the first build
            // and only the operation itself has to arrive as an update.
            c.prepare(m);
            DXpos3D camera(m.doc.get());
            camera.settings.renderPointEntities = true;
            camera.resize(WIDTH, HEIGHT);
            camera.attach(false);
            camera.setLightFlags(lightBit::entityLights);
            camera.setRenderMode(static_cast<uint8_t>(mode));
            // The updated description must be taken before the rebuild, which replaces the scene.
            // The rebuild also gives the next step a fresh start, so a difference after undo or
            // redo comes from that step and not from an earlier one.
            auto check = [&](const char* when) {
                const auto updated = camera.describeScene();
                camera.rebuildScene();
                EXPECT_EQ(updated, camera.describeScene()) << c.name << " " << when;
            };
            ASSERT_TRUE(c.run(m)) << c.name;
            check("done");
            ASSERT_TRUE(m.doc->undoStep()) << c.name;
            check("undone");
            ASSERT_TRUE(m.doc->redoStep()) << c.name;
            check("redone");
        }
    }
}

TEST(retainedCamera, editModesBuildTheSelectionTexturedWithMarkers) {
    fakePrompts prompts;
    retained r(sampleMapText());
    entity& a = r.map.at(0, 0);
    r.map.doc->selectOnly(&a);
    r.camera.startTouchUp();
    int markers = 0;
    for (const sceneMesh* m : meshesOf(r.camera, a)) {
        // Parts of -2 and below are the markers; the other meshes of the brush must be solid,
        // though the test sets no render mode.
        if (m->part <= -2)
            ++markers;
        else
            EXPECT_EQ(m->groups()[0].quality, quality::solid);
    }
    EXPECT_EQ(markers, 8);
    const auto updated = r.camera.describeScene();
    r.camera.rebuildScene();
    EXPECT_EQ(updated, r.camera.describeScene());
    // Another selection moves the markers with it.
    r.map.doc->selectOnly(&r.map.at(0, 1));
    r.map.doc->selectionChanged();
    // The list is collected anew because the change of selection may have replaced the meshes. An
    // empty list would also pass none_of, so the comparison with a rebuilt scene below is the
    // stronger check.
    const auto left = meshesOf(r.camera, a);
    EXPECT_TRUE(std::none_of(left.begin(), left.end(),
                             [](const sceneMesh* m) { return m->part <= -2; }));
    const auto moved = r.camera.describeScene();
    r.camera.rebuildScene();
    EXPECT_EQ(moved, r.camera.describeScene());
    r.camera.endTouchUp();
}
