// The touch-up tool (marking corners, the vertex drag with its checks), the camera positioner and
// the path layer, with the scripted window side and a camera that records what it is told.

#include "camera/pos3D.h"
#include "document/edit.h"
#include "edit/mapCheck.h"
#include "edit/primitives.h"
#include "edit/vertexEdit.h"
#include "toolBench.h"
#include "tools/cameraHooks.h"
#include "tools/cameraPosition.h"
#include "tools/vertexSelector.h"

#include <gtest/gtest.h>

namespace {

const std::string CUBE = layerText("l", cuboidText(0, 0, 0, 64, 64, 64));

struct touchUpBench : toolBench {
    explicit touchUpBench(const std::string& inside = CUBE) : toolBench(inside) {
        tools->setTool(&at(toolIndex::vertexSelector));
        map().selectOnly(&child(map(), 0));
    }
    entity& brush(std::size_t i = 0) { return child(map(), i); }
    void mark(std::initializer_list<vec3> points, entity* owner = nullptr) {
        for (const vec3& p : points)
            map().markedVertices.push_back({p, owner ? owner : &brush()});
    }
    void snap(bool on) {
        if (on)
            map().viewFlags |= viewFlag::snap;
        else
            map().viewFlags &= static_cast<uint8_t>(~viewFlag::snap);
    }
    // A right-button drag in the top view.
    void vertexDrag(float u0, float v0, float u1, float v1) { drag(*top, u0, v0, u1, v1, 2); }
    std::vector<vec3> marks() const {
        std::vector<vec3> out;
        for (const markedVertex& m : map().markedVertices)
            out.push_back(m.p);
        return out;
    }
};

// Faces of an entity and everything below it that are off their plane.
int offPlaneFaces(const entity& e) {
    int n = 0;
    for (const auto& f : e.getBrush().getFaces())
        n += faceCheck(*f, NORMAL_CHECK_TOLERANCE) == errorKind::pointOffPlane;
    for (const entity* c : e.getEntityList())
        n += offPlaneFaces(*c);
    return n;
}

bool sound(const entity& e) {
    if (e.getNumFaces() != 0) {
        if (!isConvex(e.getBrush()))
            return false;
        for (const auto& f : e.getBrush().getFaces())
            if (faceCheck(*f, NORMAL_CHECK_TOLERANCE) != errorKind::none)
                return false;
    }
    for (const entity* c : e.getEntityList())
        if (!sound(*c))
            return false;
    return true;
}

} // namespace

TEST(touchUp, theAnchorLandsOnThePointerAndTheOtherMarksFollowByTheSameDelta) {
    struct row {
        bool snap;
        vec3 release; // top view u, v
        vec3 delta;
    } rows[] = {
        // Snapped to (80, 80): the anchor (60, 60) lands there; (0, 60) goes to (20, 80), off
        // the grid.
        {true, {83, 77, 0}, {20, 20, 0}},
        {false, {83, 77, 0}, {23, 17, 0}},
    };
    for (const row& r : rows) {
        // A cuboid off the grid; its whole y = 60 face is marked.
        touchUpBench b(layerText("l", cuboidText(0, 0, 0, 60, 60, 60)));
        b.snap(r.snap);
        b.mark({{0, 60, 0}, {0, 60, 60}, {60, 60, 0}, {60, 60, 60}});
        b.vertexDrag(58, 57, r.release[0], r.release[1]);
        auto* touch = static_cast<vertexSelector*>(&b.at(toolIndex::vertexSelector));
        EXPECT_EQ(touch->anchor, (vec3{60, 60, 0})) << r.snap;
        const std::vector<vec3> expected{{r.delta[0], 60 + r.delta[1], 0},
                                         {r.delta[0], 60 + r.delta[1], 60},
                                         {60 + r.delta[0], 60 + r.delta[1], 0},
                                         {60 + r.delta[0], 60 + r.delta[1], 60}};
        EXPECT_EQ(b.marks(), expected) << r.snap;
        const brush& moved = b.brush().getBrush();
        EXPECT_EQ(moved.maxs, (vec3{60 + r.delta[0], 60 + r.delta[1], 60})) << r.snap;
        EXPECT_TRUE(sound(b.brush())) << r.snap;
        EXPECT_TRUE(b.host.vertexQuestions.empty());
        // The drag is one step: undo gives the cuboid back.
        ASSERT_TRUE(b.map().getUndo().stepCount() > 0);
    }
}

TEST(touchUp, aMarkMovedOntoAnotherMovesOnceSoTheBrushStaysWhole) {
    // The x = 64 face's corners dragged 64 along y: the corner at y = 0 lands where the one at
    // y = 64 was, and must not move on with it.
    touchUpBench b;
    b.snap(true);
    b.mark({{64, 0, 0}, {64, 0, 64}, {64, 64, 0}, {64, 64, 64}});
    b.vertexDrag(64, 0, 64, 64);
    EXPECT_EQ(b.brush().getNumFaces(), 6);
    EXPECT_EQ(boxOf(b.brush()), "0 0 0 64 128 64");
    EXPECT_TRUE(sound(b.brush()));
}

TEST(touchUp, aDragWithNothingMarkedMovesNothingButStillChecks) {
    touchUpBench b;
    liftFirstPoint(b.brush(), 4);
    const std::string before = boxOf(b.brush());
    b.host.vertexAnswers = {104};
    b.vertexDrag(10, 10, 40, 40);
    EXPECT_EQ(boxOf(b.brush()), before);
    ASSERT_FALSE(b.host.vertexQuestions.empty());
    EXPECT_EQ(b.host.vertexQuestions.front(), illegalVertexDialog::pointOffPlane);
}

TEST(touchUp, thePlanarityAnswersActOnEveryOffPlaneFaceAfterOneQuestion) {
    struct row {
        int answer;
        int offPlaneAfter; // -1: the map text as before the drag
        int faces;
    } rows[] = {
        {103, -1, 6}, // Undo
        {104, 2, 6},  // Ignore: the two upright faces at the corner stay bent
        {151, 0, 8},  // fan: each of them becomes two triangles
        {152, 0, 8},  // strip
    };
    for (const row& r : rows) {
        touchUpBench b;
        b.snap(true);
        const std::string before = b.text();
        b.mark({{64, 64, 64}});
        // Pulled out along the top view's diagonal: the top stays flat, two faces bend.
        b.host.vertexAnswers = {r.answer, 104};
        b.vertexDrag(64, 64, 80, 80);
        ASSERT_FALSE(b.host.vertexQuestions.empty());
        EXPECT_EQ(std::count(b.host.vertexQuestions.begin(), b.host.vertexQuestions.end(),
                             illegalVertexDialog::pointOffPlane),
                  1)
            << r.answer;
        if (r.offPlaneAfter < 0) {
            EXPECT_EQ(b.text(), before);
            EXPECT_EQ(b.selectionCount(), 0u);
            EXPECT_TRUE(b.map().markedVertices.empty());
            continue;
        }
        EXPECT_EQ(offPlaneFaces(b.brush()), r.offPlaneAfter) << r.answer;
        EXPECT_EQ(b.brush().getNumFaces(), r.faces) << r.answer;
        EXPECT_EQ(b.marks(), std::vector<vec3>{(vec3{80, 80, 64})});
    }
}

TEST(touchUp, aFaceWithNoRoomForItsTrianglesIsReportedAndLeftAsItWas) {
    // A 30-sided column has 32 faces: no bent face of it can be replaced by triangles.
    touchUpBench b;
    b.snap(false);
    auto column = std::make_unique<entity>();
    vec3 s{0, 0, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makeColumn(column->getBrush(), s, d, nullptr, 30));
    ASSERT_EQ(column->getNumFaces(), 32);
    {
        edit change(b.map(), "column");
        b.map().selectOnly(change.add(std::move(column)));
        change.commit();
    }
    entity& col = *b.selected();
    const std::vector<vec3> corners = brushVertices(col.getBrush());
    b.map().markedVertices.push_back({corners[0], &col});
    b.host.vertexAnswers = {151};
    b.current().mouseDown(*b.front, b.x(*b.front, corners[0][0]), b.y(*b.front, corners[0][2]), 2);
    b.current().mouseUp(*b.front, b.x(*b.front, corners[0][0] + 7),
                        b.y(*b.front, corners[0][2] + 5), 2);
    const int bent = offPlaneFaces(*b.selected());
    ASSERT_GT(bent, 0);
    EXPECT_EQ(b.selected()->getNumFaces(), 32);
    EXPECT_EQ(b.prompts.countCaption("Cannot continue"), static_cast<std::size_t>(bent));
    EXPECT_EQ(b.host.vertexQuestions.front(), illegalVertexDialog::pointOffPlane);
}

TEST(touchUp, repairMakesConvexChildrenAndLeavesNoFacesOfItsOwn) {
    touchUpBench b;
    b.snap(true);
    b.mark({{64, 64, 64}});
    // The top corner pushed in past the top face's diagonal: a dent.
    b.host.vertexAnswers = {151, 101};
    b.vertexDrag(64, 64, 16, 16);
    ASSERT_EQ(b.host.vertexQuestions.size(), 2u);
    EXPECT_EQ(b.host.vertexQuestions[1], illegalVertexDialog::nonConvex);
    entity& repaired = *b.selected();
    EXPECT_EQ(repaired.getNumFaces(), 0);
    EXPECT_GE(repaired.getEntityList().count(), 2u);
    EXPECT_TRUE(sound(repaired));
}

TEST(touchUp, selectAllMarksEveryCornerAndInvertMarksTheOthers) {
    touchUpBench b;
    b.current().selectAllVertices(*b.top);
    EXPECT_EQ(b.map().markedVertices.size(), 8u);
    b.map().markedVertices = {{{64, 64, 64}, &b.brush()}};
    b.current().invertVertices(*b.top);
    EXPECT_EQ(b.map().markedVertices.size(), 7u);
    for (const markedVertex& m : b.map().markedVertices)
        EXPECT_NE(m.p, (vec3{64, 64, 64}));
    // L and I reach only a tool that works on vertices.
    b.tools->setTool(&b.at(toolIndex::brushSelector));
    EXPECT_FALSE(vertexCommand(*b.tools, MARK_ALL_COMMAND, *b.top));
    EXPECT_EQ(b.map().markedVertices.size(), 7u);
}

TEST(touchUp, cornersMarkedThroughASelectedDoorMoveTheDoorsBrush) {
    const std::string doorText = "{\n\"classname\" \"func_door\"\n" +
                                 cuboidText(256, 0, 0, 272, 64, 64) +
                                 cuboidText(256, 64, 0, 272, 128, 64) + "}\n";
    touchUpBench b(layerText("l", cuboidText(0, 0, 0, 64, 64, 64) + doorText));
    entity& door = b.brush(1);
    ASSERT_EQ(door.getEntityList().count(), 2u);
    b.map().selectOnly(&door);
    ASSERT_TRUE(vertexCommand(*b.tools, MARK_ALL_COMMAND, *b.top));
    ASSERT_EQ(b.map().markedVertices.size(), 16u);
    for (const markedVertex& m : b.map().markedVertices)
        EXPECT_EQ(m.owner->parentEntity(), &door);
    // Only the first brush's corners; the drag moves that brush 16 along x.
    entity* first = door.getEntityList().first();
    std::erase_if(b.map().markedVertices, [&](const markedVertex& m) { return m.owner != first; });
    b.snap(true);
    b.vertexDrag(256, 0, 272, 0);
    // The drag put a copy of the door in its place.
    entity& moved = b.brush(1);
    EXPECT_EQ(boxOf(*moved.getEntityList().first()), "272 0 0 288 64 64");
    EXPECT_EQ(boxOf(*moved.getEntityList().itemAt(1)), "256 64 0 272 128 64");
    EXPECT_EQ(b.selected(), &moved);
    // Deselecting the door drops its brushes' marks.
    b.current().select(*b.top, &b.brush(0), false);
    EXPECT_TRUE(b.map().markedVertices.empty());
}

TEST(touchUp, theBandMarksCornersOfTheSelectedBrushesAndKeepsThemSelected) {
    touchUpBench b;
    b.snap(true);
    // From empty space around the top-right corner, in the front view (x, z).
    b.drag(*b.front, 80, 80, 48, 48);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::vertexSelector));
    EXPECT_EQ(b.selectionCount(), 1u);
    EXPECT_EQ(b.map().markedVertices.size(), 2u);
    // Control keeps the marks before.
    b.host.control = true;
    b.drag(*b.front, -16, 80, 16, 48);
    EXPECT_EQ(b.map().markedVertices.size(), 4u);
}

TEST(touchUp, choosingAToolThatDoesNotWorkOnVerticesEndsTheCameraMode) {
    touchUpBench b;
    toolCameraHost hooks{*b.tools};
    pos3D camera{b.doc.get()};
    camera.host = &hooks;
    EXPECT_FALSE(switchTouchUp(*b.tools, b.doc.get()));
    EXPECT_EQ(b.prompts.textsWithCaption("Cannot continue"),
              std::vector<std::string>{"You must have a 3D camera open"});
    b.doc->camera = &camera;
    b.tools->setTool(&b.at(toolIndex::entitySelector));
    ASSERT_TRUE(switchTouchUp(*b.tools, b.doc.get()));
    EXPECT_EQ(camera.editMode, editModes::touchUp);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::vertexSelector));
    // The band tool works on vertices too; the brush selector does not.
    b.tools->setTool(&b.at(toolIndex::multiVerticeSelector));
    EXPECT_EQ(camera.editMode, editModes::touchUp);
    b.tools->setTool(&b.at(toolIndex::createCube));
    EXPECT_EQ(camera.editMode, editModes::normal);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::createCube));
    // Escape with the touch-up tool ends the mode: the brush selector takes over.
    switchTouchUp(*b.tools, b.doc.get());
    b.current().cancel(*b.top);
    EXPECT_EQ(camera.editMode, editModes::normal);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::brushSelector));
    b.doc->camera = nullptr;
}

// ---- the camera positioner -------------------------------------------------------------------

namespace {

class recordingCamera : public pos3D {
  public:
    using pos3D::pos3D;
    void setPosition(const vec3& p) override {
        calls.push_back("setPosition " + text(p));
        position = p;
    }
    void lookAt(const vec3& p, int kept) override {
        calls.push_back("lookAt " + text(p) + " " + std::to_string(kept));
    }
    vec3 getPosition() const override { return position; }
    static std::string text(const vec3& p) { return formatText("%g %g %g", p[0], p[1], p[2]); }
    std::vector<std::string> calls;
    vec3 position{0, 0, 0};
};

struct positionerBench : toolBench {
    recordingCamera camera{doc.get()};
    positionerBench() : toolBench(CUBE) {
        doc->camera = &camera;
        // The button of a click is still down when the click switches tools.
        host.buttonHeld = true;
    }
    ~positionerBench() { doc->camera = nullptr; }
};

} // namespace

TEST(cameraPositioner, twoClicksPlaceAndTurnTheCameraFromAnyView) {
    struct row {
        pos* positionerBench::*view;
        vec3 first; // u, v of the clicks
        vec3 second;
        std::vector<std::string> calls; // with D for the view's depth centre
    } rows[] = {
        {&positionerBench::top,
         {32, 48, 0},
         {100, 48, 0},
         {"setPosition 32 48 D", "lookAt 100 48 D 2"}},
        // From the side view the height is the clicked v and x the view's depth centre.
        {&positionerBench::side,
         {16, 40, 0},
         {80, 8, 0},
         {"setPosition D 16 40", "lookAt D 80 8 0"}},
    };
    for (const row& r : rows) {
        positionerBench b;
        pos& view = *(b.*(r.view));
        b.tools->setTool(&b.at(toolIndex::entitySelector));
        ASSERT_TRUE(b.tools->command(toolCommand::cameraPositioner, &view));
        EXPECT_EQ(&b.current(), &b.at(toolIndex::cameraPosition));
        b.click(view, r.first[0], r.first[1]);
        EXPECT_EQ(static_cast<cameraPosition&>(b.at(toolIndex::cameraPosition)).positionerState, 1);
        b.move(view, r.second[0], r.second[1], 0);
        EXPECT_TRUE(b.current().overlayShown().shown());
        b.click(view, r.second[0], r.second[1]);
        std::vector<std::string> expected;
        const std::string d = std::to_string(view.depthCentre());
        for (std::string c : r.calls) {
            for (std::size_t at; (at = c.find('D')) != std::string::npos;)
                c.replace(at, 1, d);
            expected.push_back(c);
        }
        EXPECT_EQ(b.camera.calls, expected);
        EXPECT_EQ(&b.current(), &b.at(toolIndex::entitySelector));
    }
}

TEST(cameraPositioner, escapeAfterTheFirstClickKeepsThePositionAndGoesBack) {
    positionerBench b;
    b.tools->setTool(&b.at(toolIndex::handleTool));
    b.tools->command(toolCommand::cameraPositioner, b.top);
    b.click(*b.top, 32, 48);
    b.current().cancel(*b.top);
    EXPECT_EQ(b.camera.calls.size(), 1u);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::handleTool));
    // A look-at click on the camera's own spot leaves its direction alone; a right click cancels.
    b.tools->command(toolCommand::cameraPositioner, b.top);
    b.click(*b.top, 32, 48);
    b.click(*b.top, 32, 48);
    EXPECT_EQ(b.camera.calls.size(), 2u);
    b.tools->command(toolCommand::cameraPositioner, b.top);
    b.click(*b.top, 32, 48, 2);
    EXPECT_EQ(b.camera.calls.size(), 2u);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::handleTool));
    // Without a camera the command does nothing.
    b.doc->camera = nullptr;
    b.tools->command(toolCommand::cameraPositioner, b.top);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::handleTool));
}

// ---- the path layer --------------------------------------------------------------------------

namespace {

std::vector<entity*> corners(mapEntity& map) {
    std::vector<entity*> out;
    for (entity* e : map.getEntityList().first()->getEntityList())
        if (const std::string* c = e->getKey("classname"); c && *c == "path_corner")
            out.push_back(e);
    return out;
}

std::string key(const entity& e, const char* name) {
    const std::string* v = e.getKey(name);
    return v ? *v : "-";
}

} // namespace

TEST(pathLayer, cornersBecomeAClosedChainTheLastSelected) {
    struct row {
        int count;
        std::vector<std::string> targets;
    } rows[] = {
        {3, {"t1path1c1", "t1path1c2", "t1path1c0"}},
        {1, {"t1path1c0"}}, // one corner targets itself
    };
    for (const row& r : rows) {
        toolBench b(CUBE);
        b.map().viewFlags &= static_cast<uint8_t>(~viewFlag::snap);
        b.host.buttonHeld = true;
        b.click(*b.top, 32, 32);
        b.tools->command(toolCommand::layPath, b.top);
        EXPECT_EQ(b.selectionCount(), 0u);
        EXPECT_EQ(&b.current(), &b.at(toolIndex::pathLay));
        for (int i = 0; i < r.count; ++i)
            b.click(*b.top, static_cast<float>(100 + 20 * i), 40);
        b.host.pathNames = {"t1path1c"};
        b.click(*b.top, 0, 0, 2);
        const std::vector<entity*> made = corners(b.map());
        ASSERT_EQ(made.size(), r.targets.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(key(*made[i], "targetname"), "t1path1c" + std::to_string(i));
            EXPECT_EQ(key(*made[i], "XMPentityname"), "t1path1c" + std::to_string(i));
            EXPECT_EQ(key(*made[i], "target"), r.targets[i]);
            EXPECT_EQ(made[i]->origin[0], static_cast<float>(100 + 20 * i));
            EXPECT_EQ(made[i]->origin[1], 40.0f);
        }
        EXPECT_EQ(b.selectionCount(), 1u);
        EXPECT_EQ(b.selected(), made.back());
        EXPECT_EQ(&b.current(), &b.at(toolIndex::entitySelector));
        EXPECT_EQ(b.map().getUndo().stepCount(), 1u);
    }
}

TEST(pathLayer, the41stCornerIsIgnored) {
    toolBench b(CUBE);
    b.tools->command(toolCommand::layPath, b.top);
    for (int i = 0; i < 41; ++i)
        b.click(*b.top, static_cast<float>(i), 0);
    auto& layer = static_cast<pathLay&>(b.at(toolIndex::pathLay));
    EXPECT_EQ(layer.corners.size(), MAX_PATH_CORNERS);
    EXPECT_EQ(b.topWindow.status, "A path holds at most 40 corners");
    b.host.pathNames = {"p"};
    b.click(*b.top, 0, 0, 2);
    EXPECT_EQ(corners(b.map()).size(), 40u);
    EXPECT_EQ(key(*corners(b.map()).back(), "target"), "p0");
}

TEST(pathLayer, cancelAnEmptyNameOrAHiddenLayerAnsweredNoCreateNothing) {
    const std::string hidden =
        "{\n\"classname\" \"layer\"\n\"XMPentityname\" \"h\"\n\"XMPstate\" \"1\"\n}\n";
    struct row {
        std::string map;
        std::optional<std::string> name;
    } rows[] = {{CUBE, std::nullopt}, {CUBE, ""}, {hidden, "t1path1c"}};
    for (const row& r : rows) {
        toolBench b(r.map);
        const std::string before = b.text();
        b.tools->command(toolCommand::layPath, b.top);
        b.click(*b.top, 10, 10);
        b.click(*b.top, 30, 10);
        b.host.pathNames = {r.name};
        b.click(*b.top, 0, 0, 2);
        EXPECT_EQ(b.text(), before);
        EXPECT_EQ(&b.current(), &b.at(toolIndex::entitySelector));
        EXPECT_TRUE(static_cast<pathLay&>(b.at(toolIndex::pathLay)).corners.empty());
    }
    // A right click with no corner asks nothing.
    toolBench b(CUBE);
    b.tools->command(toolCommand::layPath, b.top);
    b.click(*b.top, 0, 0, 2);
    EXPECT_EQ(b.host.pathQuestions, 0);
    EXPECT_EQ(&b.current(), &b.at(toolIndex::entitySelector));
}
