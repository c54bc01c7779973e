/*
 * Builds each kind of primitive in a brush and checks the result by its planes, windings, bounding
 * box and texture. A shared table pairs generator calls with the face totals they must give, and
 * two of the tests loop over it, so a new row has to satisfy both. Position and size go in by
 * reference and may come back rewritten, so each build starts from fresh variables. The last test
 * turns to refused input, where an existing brush must keep its faces and exactly one message must
 * appear.
 */
#include "edit/primitives.h"
#include "document/entity.h"
#include "document/linkedList.h"
#include "edit/mapCheck.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using generator = std::function<bool(brush&, vec3&, vec3&, texture*)>;

// The face total counts caps and bases as well as sides: a column of 7 sides has 7 + 2 = 9 faces,
// a pyramid of 4 has 4 + 1 = 5, a sphere of 8x4 has 32, and a hemisphere of 7x4 has 28 + 1 = 29.
struct shapeCase {
    const char* name;
    generator make;
    int faces;
};

const std::vector<shapeCase>& shapes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid in every test.
    static const std::vector<shapeCase> all = {
        {"cuboid", [](brush& b, vec3& s, vec3& d, texture* t) { return makeCuboid(b, s, d, t); },
         6},
        {"wedge", [](brush& b, vec3& s, vec3& d, texture* t) { return makeWedge(b, s, d, t); }, 5},
        {"column 3",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makeColumn(b, s, d, t, 3); }, 5},
        {"column 7",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makeColumn(b, s, d, t, 7); }, 9},
        {"column 30",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makeColumn(b, s, d, t, 30); }, 32},
        {"pyramid 4",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makePyramid(b, s, d, t, 4); }, 5},
        {"pyramid 31",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makePyramid(b, s, d, t, 31); }, 32},
        {"sphere 8x4",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makeSphere(b, s, d, t, 8, 4); }, 32},
        {"sphere 3x2",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makeSphere(b, s, d, t, 3, 2); }, 6},
        {"hemisphere 7x4",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makeHemisphere(b, s, d, t, 7, 4); },
         29},
        {"hemisphere 5x2",
         [](brush& b, vec3& s, vec3& d, texture* t) { return makeHemisphere(b, s, d, t, 5, 2); },
         11},
    };
    return all;
}

// All winding points of the brush lie on or behind every face plane (convex, faces outward),
// and the brush's mean point lies well behind each.
void expectConvexOutward(const brush& b, const char* name) {
    // A corner is added once for each face that holds it. The mean is therefore weighted, but it
    // still falls inside a convex solid, which is all the check below needs.
    vec3 centre{0, 0, 0};
    int n = 0;
    for (const auto& f : b.getFaces()) {
        // A failed assertion leaves only this helper; the calling test goes on with its next
        // check.
        ASSERT_TRUE(f->w) << name;
        for (const windingPoint& wp : f->w->points) {
            centre = add(centre, wp.p);
            ++n;
        }
    }
    centre = scale(centre, 1.0f / static_cast<float>(n));
    // A face turned inward would have the mean point in front of it and give a positive value. For
    // the box from -32 to 32 in x, the mean is at 0 and the +x face gives 0 - 32 = -32.
    for (const auto& f : b.getFaces())
        EXPECT_LT(dot(centre, f->pl.normal) - f->pl.distance, -1.0f) << name;
    EXPECT_TRUE(isConvex(b)) << name;
}

TEST(primitives, everyShapeIsAConvexOutwardBrushThatPassesTheMapCheck) {
    // Faces keep a pointer to this texture, so it is declared outside the loops and outlives every
    // entity built in them.
    texture wall("wall");
    for (const shapeCase& c : shapes()) {
        // The extents differ on each axis, so round shapes are tested as ellipses, and the second
        // size has two negative extents to test signed input.
        for (const vec3& size : {vec3{64, 96, 48}, vec3{-64, 96, -48}, vec3{256, 32, 128}}) {
            fakePrompts prompts;
            entity e;
            vec3 s{-32, 16, 8};
            vec3 d = size;
            ASSERT_TRUE(c.make(e.getBrush(), s, d, &wall)) << c.name;
            EXPECT_EQ(e.getNumFaces(), c.faces) << c.name;
            expectConvexOutward(e.getBrush(), c.name);
            linkedList<errorDef> errors;
            // The loop below lets a whole range of kinds pass, which relies on the face-count
            // kinds standing next to each other in the enumeration.
            checkEntity(e, errors, {}, NORMAL_CHECK_TOLERANCE);
            // The face-count notes (16 or more faces ...) are no faults of the shape.
            for (const errorDef* error : errors)
                if (error->kind < errorKind::faces16 || error->kind > errorKind::faces64)
                    ADD_FAILURE() << c.name << ": " << errorText(error->kind) << " on face "
                                  << int(error->faceIndex);
            for (const auto& f : e.getBrush().getFaces()) {
                EXPECT_EQ(f->tex, &wall);
                EXPECT_EQ(f->name, "wall");
            }
            EXPECT_TRUE(prompts.messages.empty()) << c.name;
        }
    }
}

TEST(primitives, theCuboidKeepsSignedSizesAndItsFaceOrder) {
    entity e;
    vec3 s{0, 0, 0};
    // A negative x size makes the box run from -64 to 0. Both vectors must come back unchanged,
    // with the sign kept.
    vec3 d{-64, 32, 16};
    ASSERT_TRUE(makeCuboid(e.getBrush(), s, d, nullptr));
    EXPECT_EQ(s, (vec3{0, 0, 0}));
    EXPECT_EQ(d, (vec3{-64, 32, 16}));
    // A plane's distance is measured along its own normal, so the -x face at x = -64 has distance
    // -1 * -64 = 64, while the +x face at x = 0 has 0.
    const dvec3 normals[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
    const float distances[6] = {32, 0, 0, 64, 0, 16};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e.getBrush().faceAt(i)->pl.normal, normals[i]) << i;
        EXPECT_EQ(e.getBrush().faceAt(i)->pl.distance, distances[i]) << i;
    }
    EXPECT_EQ(e.getBrush().mins, (vec3{-64, 0, 0}));
}

TEST(primitives, aZeroExtentBecomesOneUnit) {
    entity e;
    vec3 s{0, 0, 0};
    // An extent of 0.005 counts as zero too. The replacement keeps the sign, so -0.005 becomes -1,
    // and the corrected size is written back to the caller.
    vec3 d{0, 0.005f, -0.005f};
    ASSERT_TRUE(makeCuboid(e.getBrush(), s, d, nullptr));
    EXPECT_EQ(d, (vec3{1, 1, -1}));
}

TEST(primitives, negativeSizesGiveTheSolidFromTheOppositeCorner) {
    for (const shapeCase& c : shapes()) {
        // The cuboid keeps its signed size, so its values would not match here. Searching
        // backwards from position 0 can only match at the start of the name, which leaves out
        // every column row.
        if (std::string(c.name) == "cuboid" || std::string(c.name).rfind("column", 0) == 0)
            continue;
        entity a;
        entity b;
        // Both calls describe the box 0..64, 0..48, 0..32: on x the first starts at 64 and goes
        // back 64 to 0. The generator must rewrite its corner and size to match the second call.
        vec3 s1{64, 0, 32};
        vec3 d1{-64, 48, -32};
        vec3 s2{0, 0, 0};
        vec3 d2{64, 48, 32};
        ASSERT_TRUE(c.make(a.getBrush(), s1, d1, nullptr));
        ASSERT_TRUE(c.make(b.getBrush(), s2, d2, nullptr));
        EXPECT_EQ(s1, s2) << c.name;
        EXPECT_EQ(d1, d2) << c.name;
        EXPECT_EQ(a.getBrush().mins, b.getBrush().mins) << c.name;
        EXPECT_EQ(a.getBrush().maxs, b.getBrush().maxs) << c.name;
    }
}

TEST(primitives, theWedgeSlopesFromTheFullHeightDownToTheFarEdge) {
    entity e;
    vec3 s{0, 0, 0};
    vec3 d{32, 64, 16};
    ASSERT_TRUE(makeWedge(e.getBrush(), s, d, nullptr));
    // The slope is face 0. It must hold the top of the near edge and the bottom of the far edge,
    // which gives a normal along (0, 1, 4) and a distance of 64 / sqrt(17), about 15.5.
    const plane& slope = e.getBrush().faceAt(0)->pl;
    EXPECT_NEAR(dot(vec3{0, 0, 16}, slope.normal), slope.distance, 1e-3f);
    EXPECT_NEAR(dot(vec3{0, 64, 0}, slope.normal), slope.distance, 1e-3f);
    EXPECT_GT(slope.normal[1], 0);
    EXPECT_GT(slope.normal[2], 0);
    EXPECT_EQ(e.getBrush().faceAt(4)->pl.normal, (dvec3{0, 0, -1}));
}

TEST(primitives, columnSidesUseWholeDegreeAnglesTangentToTheEllipse) {
    entity e;
    vec3 s{-32, -32, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makeColumn(e.getBrush(), s, d, nullptr, 6));
    // Faces 0 and 1 are the caps, so the sides start at index 2. The box is centred on the origin,
    // which makes each side's distance the radius, 32.
    for (int i = 2; i < 8; ++i)
        EXPECT_NEAR(e.getBrush().faceAt(i)->pl.distance, 32.0f, 1e-3f);
    // Sides touch the circle at their middles, so corners stick out beyond the requested box: 32 /
    // cos(30 degrees) = 36.95.
    EXPECT_NEAR(e.getBrush().maxs[1], 36.95f, 0.01f);

    entity seven;
    vec3 s7{0, 0, 0};
    vec3 d7{64, 64, 64};
    ASSERT_TRUE(makeColumn(seven.getBrush(), s7, d7, nullptr, 7));
    // Multiples of 360 / 7 cut down to whole degrees, not rounded: 102.86 becomes 102 and 205.71
    // becomes 205. The tolerance below is tight enough to tell the difference.
    const int angles[7] = {0, 51, 102, 154, 205, 257, 308};
    for (int i = 0; i < 7; ++i) {
        const dvec3 n = seven.getBrush().faceAt(2 + i)->pl.normal;
        const double expected = angles[i] * 0.017453292519943295;
        EXPECT_NEAR(n[0], std::cos(expected), 1e-4) << angles[i];
        EXPECT_NEAR(n[1], std::sin(expected), 1e-4) << angles[i];
    }
}

TEST(primitives, spherePolesAreTrianglesAndTheHemisphereBaseSharesItsCorners) {
    entity sphere;
    vec3 s{0, 0, 0};
    vec3 d{64, 64, 64};
    ASSERT_TRUE(makeSphere(sphere.getBrush(), s, d, nullptr, 8, 4));
    int triangles = 0;
    for (const auto& f : sphere.getBrush().getFaces())
        triangles += f->w->numpoints() == 3 ? 1 : 0;
    // Only the bands at the two poles consist of triangles, 8 at each.
    EXPECT_EQ(triangles, 16);
    EXPECT_EQ(sphere.getBrush().faceAt(0)->w->points[0].p, (vec3{32, 32, 64})) << "from the top";

    entity half;
    vec3 hs{0, 0, 0};
    vec3 hd{64, 64, 64};
    ASSERT_TRUE(makeHemisphere(half.getBrush(), hs, hd, nullptr, 6, 4));
    ASSERT_EQ(half.getNumFaces(), 25);
    // The base comes after the 6 * 4 = 24 side faces, so its index is 24.
    const face& base = *half.getBrush().faceAt(24);
    EXPECT_EQ(base.pl.normal, (dvec3{0, 0, -1}));
    // With the normal pointing down, distance -32 means z = 32, halfway up the box 0..64.
    EXPECT_EQ(base.pl.distance, -32.0f) << "the base lies at mid-height";
    for (const windingPoint& corner : base.w->points) {
        bool shared = false;
        // Faces 18 to 23 are the lowest band. Every base corner must meet one of theirs, or there
        // would be a gap along the rim.
        for (int i = 18; i < 24; ++i)
            for (const windingPoint& wp : half.getBrush().faceAt(i)->w->points)
                shared = shared || pointsEqual(wp.p, corner.p);
        EXPECT_TRUE(shared);
    }
    EXPECT_EQ(half.getBrush().maxs[2], 64.0f);
}

TEST(primitives, shapesBeyondABrushsFacesOrUnderThreeSidesAreRefused) {
    struct refusal {
        const char* name;
        std::function<bool(brush&, vec3&, vec3&)> make;
        const char* text;
    };
    // The limits follow from 32 faces to a brush: 9 * 4 = 36 for the sphere, 8 * 4 + 1 = 33 for
    // the hemisphere, 31 + 2 = 33 for the column and 32 + 1 = 33 for the pyramid.
    const refusal cases[] = {
        {"sphere 9", [](brush& b, vec3& s, vec3& d) { return makeSphere(b, s, d, nullptr, 9, 4); },
         "Cannot create spheres with more than 8 faces"},
        {"hemisphere 8",
         [](brush& b, vec3& s, vec3& d) { return makeHemisphere(b, s, d, nullptr, 8, 4); },
         "Cannot create hemispheres with more than 7 faces"},
        {"column 31", [](brush& b, vec3& s, vec3& d) { return makeColumn(b, s, d, nullptr, 31); },
         "Cannot create columns with more than 30 sides"},
        {"pyramid 32", [](brush& b, vec3& s, vec3& d) { return makePyramid(b, s, d, nullptr, 32); },
         "Cannot create pyramids with more than 31 sides"},
        {"column 2", [](brush& b, vec3& s, vec3& d) { return makeColumn(b, s, d, nullptr, 2); },
         "Cannot create a primitive with fewer than 3 sides"},
        {"sphere -5",
         [](brush& b, vec3& s, vec3& d) { return makeSphere(b, s, d, nullptr, -5, 4); },
         "Cannot create a primitive with fewer than 3 sides"},
        {"nan size",
         [](brush& b, vec3& s, vec3&) {
             vec3 bad{std::nanf(""), 1, 1};
             return makeCuboid(b, s, bad, nullptr);
         },
         "The box of a primitive must be given in numbers"},
    };
    for (const refusal& c : cases) {
        fakePrompts prompts;
        entity e;
        vec3 s0{0, 0, 0};
        vec3 d0{16, 16, 16};
        // The brush starts out as a cuboid, so a generator that cleared it before refusing would
        // show up in the face count.
        ASSERT_TRUE(makeCuboid(e.getBrush(), s0, d0, nullptr));
        vec3 s{0, 0, 0};
        vec3 d{64, 64, 64};
        EXPECT_FALSE(c.make(e.getBrush(), s, d)) << c.name;
        EXPECT_EQ(e.getNumFaces(), 6) << c.name << ": the brush is untouched";
        // Fatal, because the next lines read the first message.
        ASSERT_EQ(prompts.messages.size(), 1u) << c.name;
        EXPECT_EQ(prompts.messages[0].text, c.text);
        EXPECT_EQ(prompts.messages[0].caption, "Cannot continue");
    }
}

} // namespace
