/*
 * Checks how windings are made from planes, cut by planes and rid of duplicate points, mostly by
 * comparing exact point lists. The helper positions drops the texture coordinates so that results
 * compare as plain vectors, and square64 supplies a small known input for several clip tests. A
 * clip test gives its winding away with std::move and afterwards looks only at the pointer that
 * comes back, which may be empty. Tests that expect a reported error create a fakePrompts before
 * the call and read the collected messages after it.
 */
#include "geometry/winding.h"

#include "geometry/brushFixtures.h"
#include "support/fakePrompts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::vector<vec3> positions(const winding& w) {
    std::vector<vec3> out;
    for (const windingPoint& p : w.points)
        out.push_back(p.p);
    return out;
}

// The square 0..64 in the plane z = 0, its s coordinate equal to x.
std::unique_ptr<winding> square64() {
    // The corners run clockwise seen from +z, the same turn that BasePolyForPlane gives for the
    // normal (0, 0, 1).
    auto w = windingOf({{0, 0, 0}, {0, 64, 0}, {64, 64, 0}, {64, 0, 0}});
    // With s equal to x at the corners, s is linear over the square, so a correctly interpolated
    // point has s equal to its own x.
    for (windingPoint& p : w->points)
        p.s = p.p[0];
    return w;
}

} // namespace

// The square of a plane along an axis is made without arithmetic; it must be the square the
// general rule gives: up is x for the z axis and z otherwise, right = up x normal, corners
// origin -right +up, +right +up, +right -up, -right -up, half-size 8192.
TEST(winding, basePolyAlongAnAxisIsTheSquareOfTheGeneralRule) {
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {1.0, -1.0})
            for (double distance : {0.0, 64.0, -16.5, 823.5147186257614}) {
                plane p;
                p.normal[static_cast<std::size_t>(axis)] = sign;
                p.distance = distance;
                const dvec3 up = axis == 2 ? dvec3{1, 0, 0} : dvec3{0, 0, 1};
                // For the z axis with sign 1, up (1, 0, 0) x normal (0, 0, 1) gives right (0, -1,
                // 0). The first corner, -right +up, is then (8192, 8192, 0), as the next test
                // spells out.
                const dvec3 right = cross(up, p.normal);
                std::vector<vec3> expected;
                for (const auto& [r, u] : {std::pair{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}) {
                    vec3 c;
                    // On an axis plane at most one of the three terms is nonzero for each
                    // coordinate. The double sum is therefore exact and the conversion to float is
                    // the single rounding, which lets the test demand equality even for
                    // 823.5147186257614.
                    for (std::size_t k = 0; k < 3; ++k)
                        c[k] = static_cast<float>(p.normal[k] * distance + r * 8192 * right[k] +
                                                  u * 8192 * up[k]);
                    expected.push_back(c);
                }
                auto w = BasePolyForPlane(p);
                ASSERT_TRUE(w);
                EXPECT_EQ(positions(*w), expected) << axis << " " << sign << " " << distance;
            }
}

TEST(winding, basePolyIsTheBigSquareFacingThePlaneInFixedOrder) {
    auto w = BasePolyForPlane({{0, 0, 1}, 0});
    ASSERT_TRUE(w);
    EXPECT_EQ(positions(*w),
              (std::vector<vec3>{
                  {8192, 8192, 0}, {8192, -8192, 0}, {-8192, -8192, 0}, {-8192, 8192, 0}}));
    // The first three corners must give back the normal the square was made from; listed in the
    // opposite turn they would give its negative.
    const plane back = planeFromPoints(w->points[0].p, w->points[1].p, w->points[2].p);
    EXPECT_EQ(back.normal, (dvec3{0, 0, 1}));

    // With normal (-1, 0, 0) and distance -16 the plane is -x = -16, so the corners lie at x = 16.
    auto shifted = BasePolyForPlane({{-1, 0, 0}, -16});
    ASSERT_TRUE(shifted);
    for (const windingPoint& p : shifted->points)
        EXPECT_EQ(p.p[0], 16);
}

TEST(winding, basePolyOfAPlaneWithoutNormalIsNoneAndOnlyABrokenNormalIsReported) {
    fakePrompts prompts;
    EXPECT_FALSE(BasePolyForPlane({{0, 0, 0}, 0}));
    EXPECT_TRUE(prompts.messages.empty());

    // Ordered comparisons with NaN are false, so no axis can be picked. Unlike the zero normal
    // above, which quietly gives no winding, this has to raise the message.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(BasePolyForPlane({{nan, nan, nan}, 0}));
    EXPECT_EQ(prompts.textsWithCaption("Error! Quit?"),
              std::vector<std::string>{"BasePolyForPlane: no axis found"});
}

TEST(winding, clipKeepsOrDropsTheWholeWindingWhenNothingCrosses) {
    struct clipCase {
        const char* what;
        plane split;
        bool survives;
    };
    // A winding survives uncut if no point is behind, or if all points are on the plane. For the
    // plane x = 0.1 the corners at x = 0 count as on it and those at x = 64 are in front, so it
    // stays. Reversed, the corners at x = 64 are 63.9 behind and nothing is in front, so it goes.
    const clipCase cases[] = {
        {"plane containing the winding", {{0, 0, 1}, 0}, true},
        {"same plane reversed", {{0, 0, -1}, 0}, true},
        {"all points behind", {{1, 0, 0}, 100}, false},
        {"all points in front", {{1, 0, 0}, -100}, true},
        {"points exactly 0.1 behind are on the plane", {{1, 0, 0}, 0.1f}, true},
        {"points exactly 0.1 in front are on the plane", {{-1, 0, 0}, -0.1f}, false},
    };
    for (const clipCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto in = square64();
        // Kept for its address alone: a winding that is not cut must come back as the same object,
        // not as a copy.
        const winding* original = in.get();
        const std::vector<vec3> before = positions(*in);
        auto out = ClipWinding(std::move(in), c.split);
        if (!c.survives) {
            EXPECT_FALSE(out);
            continue;
        }
        ASSERT_TRUE(out);
        EXPECT_EQ(out.get(), original);
        EXPECT_EQ(positions(*out), before);
    }
}

TEST(winding, pointJustBeyondTheTolerancesIsCut) {
    // At 0.11 behind, the corners at x = 0 are no longer on the plane. The edges (0, 64)-(64, 64)
    // and (64, 0)-(0, 0) are cut, and the result starts at the first cut because the first two
    // corners are gone.
    auto out = ClipWinding(square64(), {{1, 0, 0}, 0.11f});
    ASSERT_TRUE(out);
    EXPECT_EQ(positions(*out),
              (std::vector<vec3>{{0.11f, 64, 0}, {64, 64, 0}, {64, 0, 0}, {0.11f, 0, 0}}));
}

TEST(winding, axialCutTakesTheCoordinateFromThePlaneDistance) {
    // Keeps x <= 16. The cut points must have x exactly 16, although interpolating over an edge
    // 16384 long could round.
    auto out = ClipWinding(BasePolyForPlane({{0, 0, 1}, 0}), {{-1, 0, 0}, -16});
    ASSERT_TRUE(out);
    EXPECT_EQ(
        positions(*out),
        (std::vector<vec3>{{16, -8192, 0}, {-8192, -8192, 0}, {-8192, 8192, 0}, {16, 8192, 0}}));
}

TEST(winding, diagonalCutAddsOnePointAndInterpolatesTextureCoordinates) {
    // Keeps x + y <= 96: the corner (64, 64) goes, (32, 64) and (64, 32) come.
    const float r = 1.0f / std::sqrt(2.0f);
    auto out = ClipWinding(square64(), {{-r, -r, 0}, -96 * r});
    ASSERT_TRUE(out);
    // Stops the test here on a wrong count, since the loop below reads five points.
    ASSERT_EQ(out->numpoints(), 5);
    const std::vector<vec3> expected{{0, 0, 0}, {0, 64, 0}, {32, 64, 0}, {64, 32, 0}, {64, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out->points[i].p[k], expected[i][k], 1e-3) << "point " << i;
        // The expected x doubles as the expected s: (32, 64) lies halfway along an edge whose s
        // runs from 0 to 64, giving 32.
        EXPECT_NEAR(out->points[i].s, expected[i][0], 1e-3) << "point " << i;
    }
}

TEST(winding, clipOfANonConvexWindingNeverStoresBeyondItsRoom) {
    // A zig-zag across the plane x = 0: every point is a crossing, so the cut makes half the
    // points again, more than the four extra a convex polygon can need.
    struct overflowCase {
        int points;
        int kept;
        const char* message;
    };
    // Ten points give ten crossings, counting the closing edge, plus five points in front: 15, one
    // more than the room of 10 + 4. With 64 points the room would be 68, over the limit already,
    // so the one message comes from newWinding.
    const overflowCase cases[] = {
        {10, 14, "ClipWinding: points exceeded estimate"},
        {64, MAX_POINTS_ON_WINDING, "newWinding: too many points"},
    };
    for (const overflowCase& c : cases) {
        SCOPED_TRACE(c.points);
        fakePrompts prompts;
        auto w = std::make_unique<winding>();
        // Filled directly rather than through newWinding, so that no message arises before the
        // cut.
        for (int i = 0; i < c.points; ++i)
            w->points.push_back({{i % 2 ? 8.0f : -8.0f, static_cast<float>(i), 0}, 0, 0});
        auto out = ClipWinding(std::move(w), {{1, 0, 0}, 0});
        ASSERT_TRUE(out);
        EXPECT_EQ(out->numpoints(), c.kept);
        EXPECT_EQ(prompts.textsWithCaption("Error! Quit?"), std::vector<std::string>{c.message});
    }
}

TEST(winding, newWindingHoldsAtMostSixtyFourPoints) {
    fakePrompts prompts;
    EXPECT_EQ(newWinding(64)->numpoints(), 64);
    EXPECT_TRUE(prompts.messages.empty());
    // One point too many is reported and the count cut to the limit; the caller still gets a
    // winding.
    EXPECT_EQ(newWinding(65)->numpoints(), 64);
    EXPECT_EQ(prompts.textsWithCaption("Error! Quit?"),
              std::vector<std::string>{"newWinding: too many points"});
}

TEST(winding, removeDuplicatePointsKeepsTheFirstOfEachAndTheOrder) {
    // The tolerance applies to each axis by itself: the third point is about 0.114 from the first
    // in a straight line, yet it is dropped because no axis differs by 0.1. (64.09, 0, 0) goes
    // although its twin is not its neighbour, and a difference of exactly 0.1 is enough to stay.
    auto w = windingOf(
        {{0, 0, 0}, {64, 0, 0}, {0.05f, -0.05f, 0.09f}, {64, 64, 0}, {64.09f, 0, 0}, {0, 0.1f, 0}});
    removeDuplicatePoints(*w);
    EXPECT_EQ(positions(*w), (std::vector<vec3>{{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 0.1f, 0}}));
}
