/*
 * Tests the moving of geometry at three levels: angle and matrix helpers, functions that change
 * one brush or entity, and commands that work on a document's selection. The lower tests compare
 * points, boxes and origins with worked results. The command tests load the sample map anew,
 * select entities by index, run the command and then look at the map text, the undo steps or the
 * recorded prompts. Selecting must come first, since the commands take their targets from the
 * document.
 */
#include "document/transform.h"
#include "document/entity.h"
#include "edit/mapCheck.h"
#include "edit/primitives.h"
#include "edit/selectionTransform.h"
#include "geometry/degrees.h"
#include "geometry/matrix.h"
#include "support/editFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

namespace {

// A cube entity from lo to lo + size.
std::unique_ptr<entity> cube(vec3 lo, vec3 size) {
    // Corner and size were passed by value, so the generator can bind its non-const references to
    // them without touching the caller's variables.
    auto e = std::make_unique<entity>();
    makeCuboid(e->getBrush(), lo, size, nullptr);
    return e;
}

// Copies the points in face order and winding order. The copy stays as it was when the brush is
// transformed afterwards, and the mirror test depends on that order.
std::vector<std::vector<vec3>> windings(const brush& b) {
    std::vector<std::vector<vec3>> out;
    for (const auto& f : b.getFaces()) {
        out.emplace_back();
        for (const windingPoint& wp : f->w->points)
            out.back().push_back(wp.p);
    }
    return out;
}

// Every face faces away from the brush: all winding points lie on or behind every face plane,
// and the mean point of the brush lies behind each.
void expectOutward(const brush& b) {
    vec3 centre{0, 0, 0};
    int n = 0;
    for (const auto& f : b.getFaces())
        for (const windingPoint& wp : f->w->points) {
            centre = add(centre, wp.p);
            ++n;
        }
    centre = scale(centre, 1.0f / static_cast<float>(n));
    for (const auto& f : b.getFaces()) {
        EXPECT_LT(dot(centre, f->pl.normal) - f->pl.distance, -0.1f);
        // Each plane is tested against the points of all faces, its own included, so the 0.1 of
        // slack is needed for points that lie on the plane but are slightly rounded.
        for (const auto& g : b.getFaces())
            for (const windingPoint& wp : g->w->points)
                EXPECT_LE(dot(wp.p, f->pl.normal) - f->pl.distance, 0.1f);
    }
}

TEST(degrees, rightAnglesAreExactAndAnglesAreReduced) {
    // These comparisons are exact on purpose. The library cosine of a float near pi / 2 is a tiny
    // number but not 0, and such remainders would push turned corners off whole coordinates. 450
    // degrees has to reduce to 90 first.
    EXPECT_EQ(cosDeg(0), 1.0f);
    EXPECT_EQ(cosDeg(90), 0.0f);
    EXPECT_EQ(cosDeg(-180), -1.0f);
    EXPECT_EQ(sinDeg(450), 1.0f);
    EXPECT_EQ(sinDeg(-90), -1.0f);
    EXPECT_EQ(sinDeg(360), 0.0f);
    EXPECT_NEAR(cosDeg(60), 0.5f, 1e-6f);
}

TEST(matrix, rowsAreInputAxesAndTheDeterminantTellsAMirror) {
    // The first index is the input axis and the second the output axis. The cells left unset here
    // must be zero for the results below to hold.
    matrix m(3, 3);
    m(0, 1) = 1; // x goes to y
    m(1, 0) = 1; // y goes to x
    m(2, 2) = 1;
    EXPECT_EQ(m.apply({1, 2, 3}), (vec3{2, 1, 3}));
    EXPECT_DOUBLE_EQ(m.determinant(), -1.0) << "swapping two axes mirrors, with no negative cell";
    // A positive quarter turn about axis 2 carries x onto y, and the z value of 5 passes through.
    const matrix r = matrix::rotation(2, 90);
    EXPECT_EQ(r.apply({1, 0, 5}), (vec3{0, 1, 5}));
    EXPECT_DOUBLE_EQ(matrix::rotation(2, 180).determinant(), 1.0);
    // In a 4x4 matrix the last row holds the translation, the last column the anchor and the
    // corner cell the repeat count, so the three must not leak into each other when read.
    matrix d = matrix::identity(4);
    d(3, 0) = 16;
    d(1, 3) = 8;
    d(3, 3) = 3;
    EXPECT_EQ(d.translation(), (vec3{16, 0, 0}));
    EXPECT_EQ(d.anchor(), (vec3{0, 8, 0}));
    EXPECT_EQ(d.repeatCount(), 3.0f);
}

TEST(transform, mirrorsReverseWindingsAndOnlyMirrorsDo) {
    struct mirrorCase {
        const char* name;
        matrix m;
        bool reversed;
    };
    matrix flipX = matrix::identity(3);
    flipX(0, 0) = -1;
    matrix swapXY(3, 3);
    swapXY(0, 1) = 1;
    swapXY(1, 0) = 1;
    swapXY(2, 2) = 1;
    const mirrorCase cases[] = {
        {"flip x", flipX, true},
        {"rotate 180 about z", matrix::rotation(2, 180), false},
        {"swap x and y", swapXY, true},
        {"rotate 90 about x", matrix::rotation(0, 90), false},
    };
    // Every case works about the centre of the cuboid, so its box stays in place only for some of
    // them; the check is made on points instead.
    for (const mirrorCase& c : cases) {
        auto e = cube({0, 0, 0}, {64, 32, 16});
        const auto before = windings(e->getBrush());
        transformBrush(e->getBrush(), c.m, {32, 16, 8});
        const auto after = windings(e->getBrush());
        // Fatal, because the loop indexes both lists by face.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            // The expected points are worked out independently of the brush code: shift to the
            // centre, apply the matrix, shift back. Flipping x takes 64 to 32, then -32, then 0.
            std::vector<vec3> expected;
            for (const vec3& p : before[i])
                expected.push_back(add(c.m.apply(subtract(p, {32, 16, 8})), vec3{32, 16, 8}));
            // A mirror changes the turning sense of a polygon, so the old order would describe a
            // face looking inward. The whole list is reversed, which means that the old last point
            // must now come first.
            if (c.reversed)
                std::reverse(expected.begin(), expected.end());
            for (std::size_t k = 0; k < expected.size(); ++k)
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(after[i][k][axis], expected[k][axis], 1e-4f) << c.name;
        }
        expectOutward(e->getBrush());
    }
}

TEST(transform, originsAreTruncatedAndFollowEveryOperation) {
    fakePrompts prompts;
    auto light = std::make_unique<entity>();
    light->setKey("classname", "light");
    light->setKey("origin", "10 20 30");
    // The sums are 10.75 and 19.25, and the fractions are dropped. Each later step starts from the
    // truncated origin, not from the exact one, so the order of the calls matters to the numbers.
    translateEntity(*light, {0.75f, -0.75f, 0});
    EXPECT_EQ(*light->getKey("origin"), "10.000000 19.000000 30.000000");
    scaleEntity(*light, {-1, 1, 1}, {0.5f, 0, 0});
    EXPECT_EQ(light->origin, (vec3{-9, 19, 30})) << "0.5 - 9.5 truncated toward zero";
    // The shift is 32 * 19 / 64 = 9.5, which takes z from 30 to 39.5 and then to 39.
    skewEntity(*light, {0, 0, 32}, {0, 0, 0}, {64, 64, 64}, 0, 0, 1);
    EXPECT_EQ(light->origin, (vec3{-9, 19, 39})) << "z shifted by 32 * 19 / 64";
    // At z = 39 the upper end has moved from 64 to 64 - 32 * 39 / 64 = 44.5, so y becomes 19 *
    // 44.5 / 64 = 13.2 and is cut to 13.
    taperEntity(*light, 0, 0, 64, 32, 1, 2, {0, 0, 0}, {64, 64, 64});
    EXPECT_EQ(light->origin[1], 13.0f) << "19 of 0..64 mapped onto 0..44.5 at z 39";
}

TEST(transform, anEmptyBrushKeepsItsEmptyBox) {
    entity group;
    translateEntity(group, {8, 8, 8});
    // An empty box has its minimum above its maximum, so that the first point added replaces both.
    // Moving these values by 8 would turn them into ordinary numbers that no longer match the
    // empty state.
    EXPECT_EQ(group.getBrush().mins, (vec3{99999, 99999, 99999}));
    EXPECT_EQ(group.getBrush().maxs, (vec3{-99999, -99999, -99999}));
}

TEST(transform, scaleToBoxAndSkewAndTaperMoveThePoints) {
    auto e = cube({0, 0, 0}, {64, 64, 64});
    // The old box is mapped onto the new one axis by axis: x shrinks to half and starts at 16, y
    // doubles and starts at 16, and z stays.
    scaleEntityToBox(*e, {0, 0, 0}, {64, 64, 64}, {16, 16, 0}, {48, 144, 64});
    EXPECT_EQ(e->getBrush().mins, (vec3{16, 16, 0}));
    EXPECT_EQ(e->getBrush().maxs, (vec3{48, 144, 64}));

    auto s = cube({0, 0, 0}, {64, 64, 64});
    // The top moves by the full 32 in x and the bottom stays, so the box grows to 64 + 32 = 96
    // while its minimum remains 0.
    skewBrush(s->getBrush(), {32, 0, 0}, {0, 0, 0}, {64, 64, 64}, 2, 1, 2);
    EXPECT_EQ(s->getBrush().mins, (vec3{0, 0, 0}));
    EXPECT_EQ(s->getBrush().maxs, (vec3{96, 64, 64}));
    expectOutward(s->getBrush());

    auto t = cube({0, 0, 0}, {64, 64, 64});
    taperBrush(t->getBrush(), 0, 16, 64, 48, 0, 2, {0, 0, 0}, {64, 64, 64});
    EXPECT_EQ(t->getBrush().maxs, (vec3{64, 64, 64}));
    // The bottom keeps its full width, so the box alone cannot show the taper. The points at the
    // top must have moved from 0 to 16 and from 64 to 48.
    for (const auto& f : t->getBrush().getFaces())
        for (const windingPoint& wp : f->w->points)
            if (wp.p[2] == 64) {
                EXPECT_TRUE(wp.p[0] == 16 || wp.p[0] == 48);
            }
    expectOutward(t->getBrush());
}

TEST(selectionTransform, flipMirrorsAboutTheSelectionCentreAndScaleMinusOneIsTheSame) {
    fakePrompts prompts;
    editMap flipped(sampleMapText());
    editMap scaled(sampleMapText());
    // Both maps get the same selection, so any difference in the text afterwards comes from the
    // command alone.
    for (editMap* m : {&flipped, &scaled}) {
        m->doc->getSelection().add(&m->at(0, 0));
        m->doc->getSelection().add(&m->at(0, 3));
    }
    ASSERT_TRUE(flipSelection(*flipped.doc, 0));
    ASSERT_TRUE(scaleSelectionAbout(*scaled.doc, {-1, 1, 1}, anchorKind::centre));
    // Comparing the written map covers everything that is saved, not just the corner positions.
    EXPECT_EQ(xmpText(*flipped.doc), xmpText(*scaled.doc));
    EXPECT_EQ(flipped.doc->selectionItem(1)->origin, (vec3{32, 32, 96}))
        << "the light sits on the selection's centre line";
    // The cube lies evenly about the centre, so flipping it leaves its box where it was. Only the
    // windings can reveal a wrongly handled mirror, hence the outward check below.
    EXPECT_EQ(flipped.doc->selectionItem(0)->getBrush().mins, (vec3{0, 0, 0}));
    expectOutward(flipped.doc->selectionItem(0)->getBrush());
}

TEST(selectionTransform, flipOfAGroupUsesTheBoxOfWhatItHolds) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    m.doc->getSelection().add(&m.at(0, 2));
    ASSERT_TRUE(flipSelection(*m.doc, 1));
    entity* door = m.doc->selectionItem(0);
    EXPECT_EQ(door->getEntityList().itemAt(0)->getBrush().mins, (vec3{256, 64, 0}));
    EXPECT_EQ(door->getEntityList().itemAt(1)->getBrush().mins, (vec3{256, 0, 0}));
}

TEST(selectionTransform, degenerateNumbersAreRefusedAndTheMapStaysAsItWas) {
    struct refusal {
        const char* name;
        std::function<bool(mapEntity&)> run;
        const char* text;
    };
    // Each matrix has one defect. A zero in the z row sends every point to the same z, the NaN
    // sits off the diagonal, and the counts fall on either side of 1 to 1000. The cases capture
    // them by reference, so they must stay in scope until the loop ends.
    matrix flat = matrix::identity(4);
    flat(2, 2) = 0;
    matrix notANumber = matrix::identity(4);
    notANumber(0, 1) = std::nanf("");
    matrix noCount = matrix::identity(4);
    noCount(3, 3) = 0;
    matrix tooMany = matrix::identity(4);
    tooMany(3, 3) = 1e6f;
    const refusal cases[] = {
        {"flat matrix", [&](mapEntity& d) { return operateOnSelection(d, flat); },
         "This matrix would flatten the selection (its determinant is 0)"},
        {"nan matrix", [&](mapEntity& d) { return operateOnSelection(d, notANumber); },
         "The matrix must hold numbers only"},
        {"zero factor",
         [](mapEntity& d) {
             return scaleSelectionAbout(d, {1, 0, 1}, anchorKind::minimum);
         },
         "Scale factors must be numbers other than 0"},
        {"nan factor",
         [](mapEntity& d) {
             return scaleSelectionAbout(d, {1, std::nanf(""), 1}, anchorKind::minimum);
         },
         "Scale factors must be numbers other than 0"},
        {"no duplicates", [&](mapEntity& d) { return multiDupeCommand(d, noCount, false); },
         "The number of duplications must be between 1 and 1000"},
        {"too many duplicates", [&](mapEntity& d) { return multiDupeCommand(d, tooMany, false); },
         "The number of duplications must be between 1 and 1000"},
        {"flat multi dupe", [&](mapEntity& d) { return multiDuplicate(d, flat, {}, {}, 2, false); },
         "This matrix would flatten the selection (its determinant is 0)"},
    };
    for (const refusal& c : cases) {
        // A fresh recorder and map for each case, so that one message and no undo steps refer to
        // this call only.
        fakePrompts prompts;
        editMap m(sampleMapText());
        m.doc->getSelection().add(&m.at(0, 0));
        const std::string before = xmpText(*m.doc);
        EXPECT_FALSE(c.run(*m.doc)) << c.name;
        EXPECT_EQ(xmpText(*m.doc), before) << c.name;
        // A refusal must not leave an undo step behind, or the next undo would appear to do
        // nothing.
        EXPECT_EQ(m.doc->getUndo().stepCount(), 0u) << c.name;
        ASSERT_EQ(prompts.messages.size(), 1u) << c.name;
        EXPECT_EQ(prompts.messages[0].text, c.text) << c.name;
        EXPECT_EQ(prompts.messages[0].caption, "Cannot continue") << c.name;
    }
}

TEST(selectionTransform, duplicateWithoutSelectionAsksForOne) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    EXPECT_FALSE(duplicateCommand(*m.doc, 16));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Cannot continued");
    EXPECT_EQ(prompts.messages[0].text, "Select one or more brushes first");
}

TEST(selectionTransform, duplicatingTwiceOffsetsTheSecondCopyFromTheFirst) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    // This brush starts at 128 0 0. The first copy lands at 144 16 16 and becomes the selection,
    // so the second starts from there and reaches 160 32 32. Copying the original twice would give
    // 144 both times.
    m.doc->getSelection().add(&m.at(0, 1));
    ASSERT_TRUE(duplicateCommand(*m.doc, 16));
    ASSERT_TRUE(duplicateCommand(*m.doc, 16));
    entity* second = m.doc->selectionItem(0);
    EXPECT_EQ(second->getBrush().mins, (vec3{160, 32, 32}));
    // Four entities in the layer at the start, plus two copies.
    EXPECT_EQ(m.layer(0).getEntityList().count(), 6u);
    EXPECT_EQ(m.doc->getUndo().stepCount(), 2u);
}

TEST(selectionTransform, multiDupeWithFollowTurnsEachCopyAboutAMovingAnchor) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    m.doc->getSelection().add(&m.at(0, 1)); // 128 0 0 - 192 64 64
    matrix d = matrix::identity(4);
    // Row 0 sends x to y, and row 1 sends y to minus x.
    d(0, 0) = 0; // a quarter turn about z
    d(0, 1) = 1;
    d(1, 0) = -1;
    d(1, 1) = 0;
    // The brush has a square base, so a quarter turn about its own centre gives the same box again
    // and only the translation shows. An anchor that stayed behind at 160 32 would swing the later
    // copies away.
    d(0, 3) = 160; // anchor at the brush's centre
    d(1, 3) = 32;
    d(3, 0) = 100; // translation
    d(3, 3) = 3;
    ASSERT_TRUE(multiDupeCommand(*m.doc, d, true));
    EXPECT_EQ(m.doc->getUndo().stepCount(), 1u) << "all rounds are one step";
    const linkedList<entity>& list = m.layer(0).getEntityList();
    ASSERT_EQ(list.count(), 7u);
    // Copies are appended after the four existing entities, in order of rounds. The shifts are
    // 100, 200 and 300, so the last one spans 328 to 392 in x.
    for (std::size_t k = 0; k < 3; ++k) {
        const brush& b = list.itemAt(4 + k)->getBrush();
        const float shift = 100.0f * static_cast<float>(k + 1);
        EXPECT_EQ(b.mins, (vec3{128 + shift, 0, 0})) << k;
        EXPECT_EQ(b.maxs, (vec3{192 + shift, 64, 64})) << k;
    }
    EXPECT_EQ(m.doc->selectionItem(0), list.last());
}

TEST(selectionTransform, planarityCheckCorrectsEveryOffendingFaceWithTheChosenTriangles) {
    for (planarityAnswer answer : {planarityAnswer::fan, planarityAnswer::strip}) {
        fakePrompts prompts;
        editMap m(sampleMapText());
        mapEntity& doc = *m.doc;
        doc.getSelection().add(&m.at(0, 0));
        // The points are edited by hand below, without a command that would prepare the selection
        // itself, so this has to come first.
        doc.prepareModifySelection();
        // Pull one corner outward: the three faces that meet there lose their planes.
        entity* e = doc.selectionItem(0);
        // Each face holds its own copy of a shared corner, so all three copies must be moved or
        // the brush would come apart.
        for (const auto& f : e->getBrush().getFaces())
            for (windingPoint& wp : f->w->points)
                if (wp.p == vec3{64, 64, 64})
                    wp.p = {72, 72, 72};
        // Counts the questions: the answer given once must serve for all three bent faces.
        int asked = 0;
        EXPECT_TRUE(checkPlanarity(doc, [&] {
            ++asked;
            return answer;
        }));
        EXPECT_EQ(asked, 1);
        // Three untouched faces and 3 * 2 triangles make 9. Three points always lie in one plane,
        // so the check below must pass with either way of splitting.
        EXPECT_EQ(e->getNumFaces(), 9) << "three quads became two triangles each";
        for (const auto& f : e->getBrush().getFaces())
            EXPECT_NE(faceCheck(*f, 0.1f), errorKind::pointOffPlane);
    }
}

TEST(selectionTransform, planarityUndoRestoresTheStateBeforeTheOperation) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    doc.getSelection().add(&m.at(0, 0));
    const std::string before = xmpText(doc);
    // Tapering along an axis of a turned cube bends its faces.
    for (entity* e : doc.getSelection().items())
        transformEntity(*e, matrix::rotation(2, 30), {32, 32, 0});
    // Taken after the turn and before the taper. Answering with undo must return to this text and
    // not to the one from before the turn.
    const std::string turned = xmpText(doc);
    EXPECT_TRUE(taperSelection(doc, 0, 24, 64, 40, 0, 2, {-20, -20, 0}, {84, 84, 64},
                               [] { return planarityAnswer::undo; }));
    EXPECT_EQ(xmpText(doc), turned);
    // Nothing remains selected after the undo, so a caller has to select again before the next
    // command.
    EXPECT_EQ(doc.selectionCount(), 0u);
    // Makes sure that the turn did change the map; otherwise the comparison above could not tell
    // the two states apart.
    EXPECT_NE(turned, before);
}

TEST(selectionTransform, tooManyFacesToCorrectIsToldAndTheCheckGoesOn) {
    fakePrompts prompts;
    editMap m(sampleMapText());
    mapEntity& doc = *m.doc;
    auto e = std::make_unique<entity>();
    vec3 s{0, 0, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makeColumn(e->getBrush(), s, d, nullptr, 30));
    // Ownership passes to the document here, so the returned pointer is used from now on.
    entity* column = doc.addChild(std::move(e));
    doc.getSelection().add(column);
    // Lift one corner of the top: the 32-face brush has no room for any triangle.
    const vec3 corner = column->getBrush().faceAt(0)->w->points[0].p;
    for (const auto& f : column->getBrush().getFaces())
        for (windingPoint& wp : f->w->points)
            if (pointsEqual(wp.p, corner))
                wp.p[2] += 8;
    // Splitting even a quad adds a face, making 33. The check still reports success, leaves all 32
    // faces and gives a single message.
    EXPECT_TRUE(checkPlanarity(doc, [] { return planarityAnswer::fan; }));
    EXPECT_EQ(prompts.countCaption("Cannot continue"), 1u);
    EXPECT_EQ(column->getNumFaces(), 32);
}

} // namespace
