/*
 * Checks three kinds of work on a brush. Building starts from planes: each face gets a winding cut
 * from its plane, faces left with none are dropped, and the box is worked out. Rebuilding goes the
 * other way and takes the plane from a winding that has been moved. Replacement swaps one polygon
 * face for triangles, and its tests share a fixture that fills a brush to a chosen face count and
 * inspects what lands behind the untouched faces. Faces are compared by address where survival
 * matters and by point positions where shape matters.
 */
#include "document/brushBuild.h"

#include "geometry/brushFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// A face without a winding gives an empty list, and whatever else a winding point carries is left
// out, so two results are equal when the positions and their order are.
std::vector<vec3> positions(const face& f) {
    std::vector<vec3> out;
    if (f.w)
        for (const windingPoint& p : f.w->points)
            out.push_back(p.p);
    return out;
}

} // namespace

TEST(buildBrush, cubeGetsSixSquaresOnItsPlanesAndItsBox) {
    brush b;
    addBox(b, {0, 0, 0}, {64, 64, 64});
    buildBrush(b);
    ASSERT_EQ(b.getNumFaces(), 6);
    for (const auto& f : b.getFaces()) {
        ASSERT_TRUE(f->w);
        ASSERT_EQ(f->w->numpoints(), 4);
        for (const windingPoint& p : f->w->points) {
            // Exact comparison is fair here: the planes lie along the axes at whole distances, so
            // no rounding enters.
            EXPECT_EQ(dot(p.p, f->pl.normal), f->pl.distance);
            for (float c : p.p)
                EXPECT_TRUE(c == 0 || c == 64) << c;
        }
        // The winding is wound like the face, so a plane taken from it faces the same way.
        const auto& w = f->w->points;
        EXPECT_EQ(planeFromPoints(w[0].p, w[1].p, w[2].p).normal, f->pl.normal);
    }
    EXPECT_EQ(b.mins, (vec3{0, 0, 0}));
    EXPECT_EQ(b.maxs, (vec3{64, 64, 64}));
}

TEST(buildBrush, facesLeftWithoutWindingAreDroppedSilentlyKeepingTheOrder) {
    fakePrompts prompts;
    brush b;
    addBox(b, {0, 0, 0}, {64, 64, 64});
    std::vector<const face*> cube;
    for (const auto& f : b.getFaces())
        cube.push_back(f.get());
    // Outside the other five: x <= 100 beside x <= 64. Then a face with collinear points.
    std::unique_ptr<face> outside = b.takeFaceAt(5);
    // Face 5 is taken out and put back behind the x <= 100 plane, so a useless face sits in front
    // of one that must stay. The count is then 6 - 1 + 1 + 1 + 1 = 8.
    addPlane(b, {1, 0, 0}, 100);
    b.appendFace(std::move(outside));
    b.addFace({0, 0, 0}, {16, 16, 16}, {32, 32, 32});
    ASSERT_EQ(b.getNumFaces(), 8);

    buildBrush(b);
    std::vector<const face*> kept;
    for (const auto& f : b.getFaces())
        kept.push_back(f.get());
    // Addresses are compared, so the six survivors must be the same face objects and not equal
    // copies.
    EXPECT_EQ(kept, cube);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(buildBrush, coordinatesWithinAHundredthOfAnIntegerSnapToIt) {
    brush b;
    // -0.991 is 0.009 from -1, -8.005 is 0.005 from -8 and 15.996 is 0.004 from 16, so these snap.
    // 31.989 is 0.011 from 32, just too far, and must stay as it is.
    addBox(b, {-0.991f, 0, -8.005f}, {15.996f, 31.989f, 64});
    buildBrush(b);
    ASSERT_EQ(b.getNumFaces(), 6);
    EXPECT_EQ(b.mins, (vec3{-1, 0, -8}));
    EXPECT_EQ(b.maxs, (vec3{16, 31.989f, 64}));
    // Relies on addBox putting the side that faces +x at index 0.
    for (const windingPoint& p : b.faceAt(0)->w->points)
        EXPECT_EQ(p.p[0], 16);
}

TEST(rebuildFaces, takesThePlaneFromTheMovedWindingAndDropsDuplicates) {
    brush b;
    addBox(b, {0, 0, 0}, {64, 64, 64});
    buildBrush(b);
    // Index 4 is the side facing +z. Moving its points from 64 to 72 leaves its plane at the old
    // distance until rebuildFaces takes a new one from the winding.
    face& top = *b.faceAt(4);
    for (windingPoint& p : top.w->points)
        p.p[2] = 72;
    // Copies point 1 in behind itself and then shifts the copy by 0.05, so the duplicate is near
    // but not equal. An exact comparison would keep five points.
    top.w->points.insert(top.w->points.begin() + 2, top.w->points[1]);
    top.w->points[2].p[0] += 0.05f;
    // A scale of zero is replaced by 1, while the usable 0.5 beside it must come through
    // unchanged.
    top.xscale = 0;
    top.yscale = 0.5f;

    rebuildFaces(b);
    EXPECT_EQ(top.w->numpoints(), 4);
    EXPECT_EQ(top.pl.normal, (dvec3{0, 0, 1}));
    EXPECT_EQ(top.pl.distance, 72);
    EXPECT_EQ(top.xscale, 1);
    EXPECT_EQ(top.yscale, 0.5f);
}

namespace {

using triangle = std::vector<vec3>;

// All lie in z = 0 and run clockwise as seen from +z, which is the winding order that gives a face
// the normal +z. Leaving points out of the sequence still gives a convex polygon.
const vec3 P0{0, 0, 0}, P1{0, 64, 0}, P2{32, 96, 0}, P3{64, 64, 0}, P4{64, 0, 0}, P5{32, -32, 0};

texture stone("stone");

// A brush of `faceCount` faces whose face at index 2 (or the last, in a small brush) is the
// polygon `points`, facing +z, with a recognisable texture.
struct replacementFixture {
    brush b;
    // Not to be read after a successful operation, because the polygon it named has been replaced
    // by then.
    face* target = nullptr;
    std::vector<const face*> others;

    replacementFixture(std::initializer_list<vec3> points, int faceCount) {
        const int targetIndex = std::min(2, faceCount - 1);
        for (int i = 0; i < faceCount; ++i) {
            // The other faces get no winding from the fixture. They just take up places in the
            // count and are recognised by address.
            face* f = b.addFace({0, 0, static_cast<float>(i)}, {0, 1, 0}, {1, 0, 0});
            if (i != targetIndex) {
                others.push_back(f);
                continue;
            }
            target = f;
            target->w = windingOf(points);
            // The winding is set by hand, so the plane has to be set to match it. The three points
            // given to addFace describe a different plane.
            target->pl = {{0, 0, 1}, 0};
            target->name = "stone";
            target->tex = &stone;
            // The x and y values differ, so a replacement that mixed up the two directions would
            // show.
            target->rotation = 45;
            target->xoffset = 3;
            target->yoffset = -5;
            target->xscale = 0.5f;
            target->yscale = 2;
            target->axes = std::make_unique<textureAxes>(textureAxes{{0.6, 0.8, 0}, {0, 0, -1}});
        }
    }

    std::vector<const face*> faces() const {
        std::vector<const face*> out;
        for (const auto& f : b.getFaces())
            out.push_back(f.get());
        return out;
    }

    // The faces after the others, which must come first in their old order.
    std::vector<triangle> appended() const {
        const std::vector<const face*> all = faces();
        // Must be a non-fatal check, as googletest's ASSERT macros do not compile in a function
        // that returns a value.
        EXPECT_EQ(std::vector<const face*>(all.begin(), all.begin() + others.size()), others);
        std::vector<triangle> out;
        for (std::size_t i = others.size(); i < all.size(); ++i) {
            const face& f = *all[i];
            EXPECT_EQ(f.name, "stone");
            EXPECT_EQ(f.tex, &stone);
            EXPECT_EQ(f.rotation, 45);
            EXPECT_EQ(f.xoffset, 3);
            EXPECT_EQ(f.yoffset, -5);
            EXPECT_EQ(f.xscale, 0.5f);
            EXPECT_EQ(f.yscale, 2);
            // A Valve face's triangles keep its axes.
            EXPECT_TRUE(f.axes && *f.axes == (textureAxes{{0.6, 0.8, 0}, {0, 0, -1}}));
            EXPECT_EQ(f.owner, &b);
            EXPECT_GT(f.pl.normal[2], 0.999f) << "triangle " << i << " turned over";
            out.push_back(positions(f));
        }
        return out;
    }
};

} // namespace

TEST(faceReplacement, fanAndStripMakeTheirTrianglesInOrder) {
    struct orderCase {
        const char* what;
        std::function<bool(brush&, face&)> op;
        // Refers to an array it does not own. Aggregate initialisation keeps that array alive as
        // long as the case itself; a constructor on this struct would end that and leave the list
        // dangling.
        std::initializer_list<vec3> polygon;
        std::vector<triangle> expected;
    };
    // A polygon of n points gives n - 2 triangles. The fan keeps P0 in all of them. The strip
    // starts with the first edge and the last point, then steps forward at the front and back at
    // the end in turn: in the hexagon the front moves to P2, the end to P4, the front to P3.
    const orderCase cases[] = {
        {"fan pentagon", fanFace, {P0, P1, P2, P3, P4}, {{P0, P1, P2}, {P0, P2, P3}, {P0, P3, P4}}},
        {"strip quad", stripFace, {P0, P1, P3, P4}, {{P0, P1, P4}, {P1, P3, P4}}},
        {"strip pentagon",
         stripFace,
         {P0, P1, P2, P3, P4},
         {{P0, P1, P4}, {P1, P2, P4}, {P4, P2, P3}}},
        {"strip hexagon",
         stripFace,
         {P0, P1, P2, P3, P4, P5},
         {{P0, P1, P5}, {P1, P2, P5}, {P5, P2, P4}, {P2, P3, P4}}},
    };
    for (const orderCase& c : cases) {
        SCOPED_TRACE(c.what);
        replacementFixture fx(c.polygon, 6);
        ASSERT_TRUE(c.op(fx.b, *fx.target));
        EXPECT_EQ(fx.b.getNumFaces(), static_cast<int>(5 + c.expected.size()));
        EXPECT_EQ(fx.appended(), c.expected);
    }
}

TEST(faceReplacement, splitMakesOneTriangleAnEdgeMeetingAtTheCentre) {
    replacementFixture fx({P0, P1, P4}, 6);
    ASSERT_TRUE(splitFace(fx.b, *fx.target));
    // The centre is the mean of the corners, (0 + 0 + 64) / 3 in x and likewise in y. It is
    // written as a float division because the comparison below is exact.
    const vec3 c{64.0f / 3, 64.0f / 3, 0};
    EXPECT_EQ(fx.appended(), (std::vector<triangle>{{P0, P1, c}, {P1, P4, c}, {P4, P0, c}}));
}

TEST(faceReplacement, refusedWhenTheTrianglesWouldNotFitOrThereIsNothingToDo) {
    struct guardCase {
        const char* what;
        std::function<bool(brush&, face&)> op;
        std::initializer_list<vec3> polygon;
        int faceCount;
        bool replaced;
    };
    // The polygon goes and its triangles come, so a split of a square changes the count by -1 + 4
    // and a fan or strip by -1 + 2. Hence 29 faces split to exactly 32 and 30 would reach 33,
    // while a fan fits from 31 but not from 32. Triangles are refused by fan and strip since the
    // result would be the same triangle.
    const guardCase cases[] = {
        {"split square to 32 faces", splitFace, {P0, P1, P3, P4}, 29, true},
        {"split square to 33 faces", splitFace, {P0, P1, P3, P4}, 30, false},
        {"fan square to 32 faces", fanFace, {P0, P1, P3, P4}, 31, true},
        {"fan square to 33 faces", fanFace, {P0, P1, P3, P4}, 32, false},
        {"strip square to 33 faces", stripFace, {P0, P1, P3, P4}, 32, false},
        {"fan triangle", fanFace, {P0, P1, P4}, 6, false},
        {"strip triangle", stripFace, {P0, P1, P4}, 6, false},
        {"split a two-point face", splitFace, {P0, P1}, 6, false},
    };
    for (const guardCase& c : cases) {
        SCOPED_TRACE(c.what);
        replacementFixture fx(c.polygon, c.faceCount);
        const std::vector<const face*> before = fx.faces();
        const std::vector<vec3> polygon = positions(*fx.target);
        EXPECT_EQ(c.op(fx.b, *fx.target), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(fx.b.getNumFaces(), MAXFACES);
            continue;
        }
        // A refusal has to come before anything is touched: same face objects, same order, same
        // polygon.
        EXPECT_EQ(fx.faces(), before);
        EXPECT_EQ(positions(*fx.target), polygon);
    }
}
