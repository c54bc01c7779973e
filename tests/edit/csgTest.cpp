/*
 * Checks the cutting of brushes, from the split by one plane up to the Subtract and Intersect
 * commands and the splitting of brushes that are not convex. Subtract and Intersect rest on the
 * same idea: a brush is cut by the planes of another, and the pieces become children of an entity
 * that has no faces of its own. The tests mostly use axis-aligned boxes, so pieces can be compared
 * exactly by their corners and volumes. The commands act on the document's selection, record one
 * undo step when they go through, and report a refusal through the prompts, which fakePrompts
 * collects. A brush holds at most 32 faces, and several tests work right at that limit.
 */
#include "edit/csg.h"
#include "document/brushBuild.h"
#include "document/entityClass.h"
#include "edit/mapCheck.h"
#include "edit/primitives.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

struct box {
    vec3 mins;
    vec3 maxs;
    // Corners are compared without tolerance. That holds here because the cuts lie on whole
    // numbers that a float stores exactly.
    bool operator==(const box&) const = default;
};

// Lets GoogleTest print the corners of a box when a comparison fails.
std::ostream& operator<<(std::ostream& out, const box& b) {
    return out << "(" << b.mins[0] << " " << b.mins[1] << " " << b.mins[2] << ")-(" << b.maxs[0]
               << " " << b.maxs[1] << " " << b.maxs[2] << ")";
}

box boxOf(const entity& e) {
    return {e.getBrush().mins, e.getBrush().maxs};
}

// Takes the direct children in list order, so the expected lists below also fix the order in which
// pieces are made.
std::vector<box> childBoxes(const entity& e) {
    std::vector<box> out;
    for (const entity* child : e.getEntityList())
        out.push_back(boxOf(*child));
    return out;
}

// This is the volume of the bounds, which is the brush's own volume just for an axis-aligned box.
float volume(const box& b) {
    return (b.maxs[0] - b.mins[0]) * (b.maxs[1] - b.mins[1]) * (b.maxs[2] - b.mins[2]);
}

// Boxes that share nothing but a side do not overlap: 0..48 and 48..80 fail the test because 48 <
// 48 is false. Neighbouring pieces are meant to touch like this.
bool strictlyOverlap(const box& a, const box& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(a.mins[axis] < b.maxs[axis] && b.mins[axis] < a.maxs[axis]))
            return false;
    return true;
}

std::unique_ptr<entity> cube(vec3 lo, vec3 hi) {
    auto e = std::make_unique<entity>();
    // The builder wants a corner and a size, not two corners.
    vec3 d = subtract(hi, lo);
    makeCuboid(e->getBrush(), lo, d, nullptr);
    return e;
}

TEST(splitBrush, aPlaneThroughACubeGivesTwoCappedBoxes) {
    auto c = cube({0, 0, 0}, {64, 64, 64});
    // Names one face so that the test can see where the new cap gets its properties from.
    c->getBrush().faceAt(0)->name = "first";
    entity outside;
    entity inside;
    // The plane is x = 16 with its normal along +x. The outside piece lies in front of it, the
    // inside piece behind it.
    EXPECT_EQ(splitBrush(c->getBrush(), {{1, 0, 0}, 16}, outside.getBrush(), inside.getBrush()),
              splitOutcome::split);
    EXPECT_EQ(boxOf(outside), (box{{16, 0, 0}, {64, 64, 64}}));
    EXPECT_EQ(boxOf(inside), (box{{0, 0, 0}, {16, 64, 64}}));
    ASSERT_EQ(outside.getNumFaces(), 6);
    ASSERT_EQ(inside.getNumFaces(), 6);
    // The cube's face at x = 64 lies in front of the plane and drops out of the inside piece. Five
    // faces remain and the cap follows as the last, at index 5. Each cap faces away from its own
    // piece, so the two normals are opposite.
    const face& cap = *inside.getBrush().faceAt(5);
    EXPECT_EQ(cap.pl.normal, (dvec3{1, 0, 0}));
    EXPECT_EQ(cap.name, "first");
    EXPECT_EQ(outside.getBrush().faceAt(5)->pl.normal, (dvec3{-1, 0, 0}));

    // The output brushes still hold the pieces of the first cut, so this also shows that a split
    // replaces what was there.
    EXPECT_EQ(splitBrush(c->getBrush(), {{1, 0, 0}, 100}, outside.getBrush(), inside.getBrush()),
              splitOutcome::split);
    EXPECT_EQ(outside.getNumFaces(), 0);
    EXPECT_EQ(boxOf(inside), boxOf(*c)) << "the cap of a plane that misses gets no polygon";

    entity empty;
    // A brush without faces gets its own outcome, so a caller can tell it from a plane that
    // misses.
    EXPECT_EQ(splitBrush(empty.getBrush(), {{1, 0, 0}, 0}, outside.getBrush(), inside.getBrush()),
              splitOutcome::noFaces);
}

TEST(splitBrush, aPieceThatWouldNeedAThirtyThirdFaceIsRefused) {
    entity sphere;
    vec3 s{0, 0, 0};
    vec3 d{64, 64, 64};
    // Arguments 8 and 4 give a sphere of 32 faces, as many as a brush may have, so one cap more is
    // too many.
    ASSERT_TRUE(makeSphere(sphere.getBrush(), s, d, nullptr, 8, 4));
    entity outside;
    entity inside;
    // Just above the bottom pole: every face keeps a point above the plane.
    EXPECT_EQ(splitBrush(sphere.getBrush(), {{0, 0, 1}, 1}, outside.getBrush(), inside.getBrush()),
              splitOutcome::tooManyFaces);
    // Both outputs are empty after a refusal, so a caller cannot go on with half a split.
    EXPECT_EQ(outside.getNumFaces(), 0);
    EXPECT_EQ(inside.getNumFaces(), 0);
}

// A brush wholly on one side of the plane is that side as it is, whatever its face count: a
// sphere of 32 faces once made the cut fail for want of a 33rd face it did not need.
TEST(splitBrush, aBrushWhollyOnOneSideIsLeftAsItIs) {
    entity sphere;
    vec3 s{0, 0, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makeSphere(sphere.getBrush(), s, d, nullptr, 8, 4));
    ASSERT_EQ(sphere.getNumFaces(), 32);
    // The sphere's box runs from 0 to 64 on each axis. It lies behind z = 100 and in front of z =
    // -10; the plane x = 64 is the end of the box, and a brush that reaches no further than the
    // plane counts as behind it.
    const struct {
        plane p;
        bool inFront;
    } cases[] = {{{{0, 0, 1}, 100}, false}, {{{0, 0, 1}, -10}, true}, {{{1, 0, 0}, 64}, false}};
    for (const auto& c : cases) {
        // Adds the plane's distance to failure messages, which tells the three cases apart.
        SCOPED_TRACE(c.p.distance);
        entity outside;
        entity inside;
        EXPECT_EQ(splitBrush(sphere.getBrush(), c.p, outside.getBrush(), inside.getBrush()),
                  splitOutcome::split);
        const entity& whole = c.inFront ? outside : inside;
        const entity& none = c.inFront ? inside : outside;
        EXPECT_EQ(whole.getNumFaces(), 32);
        EXPECT_EQ(boxOf(whole), boxOf(sphere));
        EXPECT_EQ(none.getNumFaces(), 0);
    }
}

TEST(subtract, aCubeSunkIntoAFaceLeavesPiecesAroundItAndNothingInside) {
    fakePrompts prompts;
    // The cutter spans 48..80 in x and y and 112..144 in z, so only its lower 16 units are inside
    // the big cube.
    editMap m(worldspawnText(
        layerText("a", cuboidText(0, 0, 0, 128, 128, 128) + cuboidText(48, 48, 112, 80, 80, 144))));
    mapEntity& doc = *m.doc;
    entity* cutter = &m.at(0, 1);
    doc.selectOnly(cutter);
    ASSERT_TRUE(subtractSelection(doc));

    EXPECT_EQ(&m.at(0, 1), cutter) << "the cutter stays where it was";
    EXPECT_EQ(doc.selectionItem(0), cutter);
    // Looked up after the command, because an edit can put a copy in the target's place and an
    // earlier reference would then mean the old entity.
    entity& target = m.at(0, 0);
    EXPECT_EQ(target.getNumFaces(), 0);
    // Each cutter plane splits off what lies outside it, and the rest goes on to the next plane.
    // The first two pieces take the full depth in y, the next two are limited to x 48..80, and the
    // last is the floor below z = 112. There is no piece on top, since the cube ends at 128, below
    // the cutter's upper side.
    EXPECT_EQ(childBoxes(target), (std::vector<box>{
                                      {{0, 0, 0}, {48, 128, 128}},
                                      {{80, 0, 0}, {128, 128, 128}},
                                      {{48, 0, 0}, {80, 48, 128}},
                                      {{48, 80, 0}, {80, 128, 128}},
                                      {{48, 48, 0}, {80, 80, 112}},
                                  }));
    float total = 0;
    for (const box& piece : childBoxes(target)) {
        EXPECT_FALSE(strictlyOverlap(piece, boxOf(*cutter)));
        total += volume(piece);
    }
    // 2097152 less the sunken 32 by 32 by 16, which is 16384, gives 2080768. A float holds whole
    // numbers of this size exactly, so the sum can be compared for equality.
    EXPECT_EQ(total, 128.0f * 128 * 128 - 32 * 32 * 16);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(subtract, aCutterThatTouchesNothingLeavesTheMapButRecordsTheStep) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    doc.selectOnly(&m.at(0, 1));
    const std::string before = xmpText(doc);
    ASSERT_TRUE(subtractSelection(doc));
    EXPECT_EQ(xmpText(doc), before);
    // The command returns true and leaves a step even though no brush was cut.
    EXPECT_EQ(doc.getUndo().stepCount(), 1u);
}

TEST(subtract, aBrushThatOnlySharesTheCuttersBoxStaysWhole) {
    fakePrompts prompts;
    editMap m(worldspawnText(layerText("a", cuboidText(0, 0, 0, 64, 64, 64))));
    mapEntity& doc = *m.doc;
    // A pyramid whose box overlaps the cube's corner while its slanted side stays clear of it.
    texture wall("wall");
    auto pyramid = std::make_unique<entity>();
    vec3 s{50, 50, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makePyramid(pyramid->getBrush(), s, d, &wall, 4));
    // The pyramid is the cutter and the cube the target.
    doc.selectOnly(doc.addChild(std::move(pyramid)));
    const std::string before = xmpText(doc);
    ASSERT_TRUE(subtractSelection(doc));
    // Cutting by the pyramid's planes could divide the cube although nothing is taken from it. The
    // unchanged text shows that the cube kept its own faces and got no pieces.
    EXPECT_EQ(xmpText(doc), before);
}

TEST(subtract, removesOnlyWhatItEmptiedItself) {
    fakePrompts prompts;
    // Children of the first layer in order: a cube wholly inside the cutter, the cutter, a group
    // that is empty from the start, and a wall with two brushes that also lie inside the cutter.
    editMap m(worldspawnText(
        layerText("a", cuboidText(0, 0, 0, 16, 16, 16) + cuboidText(-8, -8, -8, 32, 32, 32) +
                           "{\n\"classname\" \"func_group\"\n}\n" +
                           "{\n\"classname\" \"func_wall\"\n" + cuboidText(4, 4, 4, 8, 8, 8) +
                           cuboidText(8, 8, 8, 12, 12, 12) + "}\n") +
        layerText("empty", "")));
    mapEntity& doc = *m.doc;
    // The current layer has no children either, so removing emptied parents must not reach it.
    doc.setCurrentLayer(&m.layer(1));
    doc.selectOnly(&m.at(0, 1));
    const std::string before = xmpText(doc);
    // The first cube vanishes, and so do both brushes of the wall, which takes the wall with them.
    // The group stays because it was empty before the command.
    ASSERT_TRUE(subtractSelection(doc));
    ASSERT_EQ(m.layer(0).getEntityList().count(), 2u) << "the cutter and the empty group";
    EXPECT_EQ(&m.at(0, 0), doc.selectionItem(0));
    EXPECT_EQ(*m.at(0, 1).getKey("classname"), "func_group");
    EXPECT_EQ(doc.getEntityList().count(), 2u) << "the empty current layer stays";
    const std::string after = xmpText(doc);
    ASSERT_TRUE(doc.undoStep());
    EXPECT_EQ(xmpText(doc), before);
    // The wall is back at index 3 with both brushes, so undo restores the removed parent as well
    // as its content.
    EXPECT_EQ(m.at(0, 3).getEntityList().count(), 2u);
    ASSERT_TRUE(doc.redoStep());
    EXPECT_EQ(xmpText(doc), after);
}

TEST(subtract, aTargetWhosePieceWouldNeedTooManyFacesStaysWholeAndTheUserIsTold) {
    fakePrompts prompts;
    // The cutter is a slab whose upper side lies at z = 1, just above the lowest point of the
    // sphere. The part of the sphere above that plane keeps all 32 faces and would need a cap as
    // the 33rd.
    editMap m(worldspawnText(layerText("a", cuboidText(-64, -64, -64, 128, 128, 1))));
    mapEntity& doc = *m.doc;
    auto sphere = std::make_unique<entity>();
    vec3 s{0, 0, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makeSphere(sphere->getBrush(), s, d, nullptr, 8, 4));
    entity* target = doc.addChild(std::move(sphere));
    doc.selectOnly(&m.at(0, 0));
    // One refused target does not make the command fail; it is skipped and the message tells about
    // it.
    ASSERT_TRUE(subtractSelection(doc));
    entity& copy = *m.layer(0).getEntityList().last();
    EXPECT_EQ(copy.getNumFaces(), 32);
    EXPECT_TRUE(copy.getEntityList().empty());
    EXPECT_EQ(&copy, target) << "not even copied";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Some brushes were left whole: a piece would have needed more than 32 faces.");
}

TEST(subtract, aCutterFaceWithoutNormalIsSkipped) {
    fakePrompts prompts;
    auto target = cube({0, 0, 0}, {64, 64, 64});
    // The cutter reaches 8 units past the target in y and z and beyond it in x, so its side at x =
    // 32 is the one plane that cuts.
    auto cutter = cube({32, -8, -8}, {96, 72, 72});
    auto broken = std::make_unique<face>();
    // A zero normal gives no direction to cut along, so this plane says nothing about which side a
    // point is on.
    broken->pl = {{0, 0, 0}, 10};
    cutter->getBrush().appendFace(std::move(broken));
    csgReport report;
    // The call works on loose entities without a document, and turns the target into the parent of
    // its pieces.
    subtractBrush(*target, cutter->getBrush(), report);
    EXPECT_EQ(target->getNumFaces(), 0);
    EXPECT_EQ(childBoxes(*target), (std::vector<box>{{{0, 0, 0}, {32, 64, 64}}}));
}

TEST(intersect, twoOverlappingCubesLeaveTheirCommonCubeUnderCSGedFather) {
    fakePrompts prompts;
    editMap m(worldspawnText(
        layerText("a", cuboidText(0, 0, 0, 64, 64, 64) + cuboidText(32, 32, 32, 96, 96, 96))));
    mapEntity& doc = *m.doc;
    doc.getSelection().add(&m.at(0, 0));
    doc.getSelection().add(&m.at(0, 1));
    ASSERT_TRUE(intersectSelection(doc));
    // One new parent takes the place of both cubes.
    ASSERT_EQ(m.layer(0).getEntityList().count(), 1u);
    entity& father = m.at(0, 0);
    EXPECT_EQ(*father.getKey("XMPentityname"), "CSGed father");
    EXPECT_EQ(childBoxes(father), (std::vector<box>{{{32, 32, 32}, {64, 64, 64}}}));
    // Three sides come from each cube: the lower ones at 32 from the second and the upper ones at
    // 64 from the first. Planes that no longer touch the common part must not remain as extra
    // faces.
    EXPECT_EQ(father.getEntityList().first()->getNumFaces(), 6);
    EXPECT_EQ(doc.selectionItem(0), &father);
    EXPECT_EQ(doc.selectionCount(), 1u);
}

// When a piece of the common part would need more faces than a brush holds, Intersect is refused
// and both objects stay in the map (they were once both deleted).
TEST(intersect, aPieceThatCannotBeMadeRefusesTheCommandAndKeepsBothObjects) {
    fakePrompts prompts;
    texture stone("stone");
    editMap m(worldspawnText(layerText("a", cuboidText(-64, -64, -64, 128, 128, 1))));
    mapEntity& doc = *m.doc;
    auto sphere = std::make_unique<entity>();
    vec3 s{0, 0, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makeSphere(sphere->getBrush(), s, d, &stone, 8, 4));
    // The sphere goes straight into the layer and not through an edit, so no undo step exists
    // before the command. Its classes are resolved here because it did not come from the map text.
    m.layer(0).getEntityList().append(std::move(sphere))->resolveClasses(*doc.getClassList());
    const std::string before = xmpText(doc);
    doc.getSelection().add(m.layer(0).getEntityList().last());
    doc.getSelection().add(&m.at(0, 0));
    // Unlike Subtract, which skips the target, Intersect gives up as a whole: it returns false,
    // records no step and leaves the selection as it was.
    EXPECT_FALSE(intersectSelection(doc));
    EXPECT_EQ(xmpText(doc), before);
    EXPECT_EQ(doc.selectionCount(), 2u);
    EXPECT_EQ(doc.getUndo().stepCount(), 0u);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Intersect cannot be done: a piece would have needed more than 32 faces.");
}

TEST(intersect, needsTwoObjectsWithFacesAndDisjointOnesLeaveNothing) {
    {
        fakePrompts prompts;
        editMap m(sampleMapText());
        m.doc->selectOnly(&m.at(0, 0));
        EXPECT_FALSE(intersectSelection(*m.doc)) << "one selected: nothing happens";
        EXPECT_EQ(m.doc->getUndo().stepCount(), 0u);
    }
    {
        fakePrompts prompts;
        editMap m(sampleMapText());
        m.doc->getSelection().add(&m.at(0, 0));
        m.doc->getSelection().add(&m.at(0, 2)); // the door has no faces of its own
        const std::string before = xmpText(*m.doc);
        EXPECT_FALSE(intersectSelection(*m.doc));
        EXPECT_EQ(xmpText(*m.doc), before);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  "Intersect needs two objects that have faces of their own");
    }
    {
        fakePrompts prompts;
        editMap m(sampleMapText());
        m.doc->getSelection().add(&m.at(0, 0));
        m.doc->getSelection().add(&m.at(0, 1));
        // Two objects without a common part are a valid case: both are removed, no parent is made
        // for an empty result, and nothing stays selected. The removal is a normal step, so one
        // undo brings both back.
        ASSERT_TRUE(intersectSelection(*m.doc));
        EXPECT_EQ(m.layer(0).getEntityList().count(), 2u) << "the door and the light";
        EXPECT_EQ(m.doc->selectionCount(), 0u);
        ASSERT_TRUE(m.doc->undoStep());
        EXPECT_EQ(m.layer(0).getEntityList().count(), 4u);
    }
}

TEST(makeConvex, anLShapedBrushIsSplitAlongItsOwnPlanesIntoConvexPieces) {
    auto l = std::make_unique<entity>();
    // An L-shaped solid cannot be one convex brush: glue two boxes' faces into one brush.
    for (const auto& part : {cube({0, 0, 0}, {64, 32, 32}), cube({0, 0, 32}, {32, 32, 64})})
        for (const auto& f : part->getBrush().getFaces())
            l->getBrush().appendFace(f->copyFor(&l->getBrush()));
    // The rest of the test has no meaning unless the glued brush really fails the convexity check.
    ASSERT_FALSE(isConvex(l->getBrush()));
    makeConvex(*l);
    EXPECT_EQ(l->getNumFaces(), 0);
    // Every piece, split again by any of the planes that cut it, is convex; together they fill
    // the L exactly.
    std::vector<const entity*> leaves;
    // Pieces may be split again and then hold children of their own, so the whole tree is walked
    // with a list of entities still to visit. Those with faces are the final pieces; the others
    // are just parents.
    std::vector<const entity*> pending{l.get()};
    while (!pending.empty()) {
        const entity* e = pending.back();
        pending.pop_back();
        if (e->getNumFaces() > 0)
            leaves.push_back(e);
        for (const entity* child : e->getEntityList())
            pending.push_back(child);
    }
    // The exact number of pieces depends on the order of the cuts, so the test asks for no more
    // than a real split.
    ASSERT_GE(leaves.size(), 2u);
    float total = 0;
    for (const entity* piece : leaves) {
        EXPECT_TRUE(isConvex(piece->getBrush()));
        // Convex pieces with six faces from axis-aligned planes are boxes, which is what makes
        // adding up the volumes of their bounds correct.
        EXPECT_EQ(piece->getNumFaces(), 6);
        total += volume(boxOf(*piece));
    }
    // 65536 for the lower box and 32768 for the upper make 98304. A gap between the pieces would
    // lower the sum and an overlap would raise it.
    EXPECT_EQ(total, 64.0f * 32 * 32 + 32 * 32 * 32);
}

} // namespace
