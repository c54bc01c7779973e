#include "textures/faceProjection.h"

#include <gtest/gtest.h>

#include <vector>

using texturing::alignment;
using texturing::axisPair;
using texturing::fitTexture;
using texturing::projector;
using texturing::textureAxes;

TEST(textureAxes, picksTheClosestRowAndTheEarlierOnATie) {
    struct row {
        dvec3 normal;
        axisPair expected;
    };
    const axisPair floorRow{{1, 0, 0}, {0, -1, 0}};
    const axisPair xWall{{0, 1, 0}, {0, 0, -1}};
    const axisPair yWall{{1, 0, 0}, {0, 0, -1}};
    const std::vector<row> rows = {
        {{0, 0, 1}, floorRow},
        {{0, 0, -1}, floorRow},
        {{1, 0, 0}, xWall},
        {{-1, 0, 0}, xWall},
        {{0, 1, 0}, yWall},
        {{0, -1, 0}, yWall},
        // Floor and x wall give the same dot product: the floor comes first.
        {{0.7071, 0, 0.7071}, floorRow},
        {{0.6, 0, 0.8}, floorRow},
        {{0.8, 0, 0.6}, xWall},
        {{0.6, -0.8, 0}, yWall},
        // No positive dot product with any row: the floor row.
        {{0, 0, 0}, floorRow},
    };
    for (const row& r : rows)
        EXPECT_EQ(textureAxes(r.normal), r.expected)
            << r.normal[0] << " " << r.normal[1] << " " << r.normal[2];
}

TEST(projector, classicCoordinatesFollowRotationScalesOffsetsAndSize) {
    struct row {
        const char* what;
        dvec3 normal;
        alignment a;
        vec3 point;
        float s, t;
    };
    const std::vector<row> rows = {
        {"floor point on a 64 x 64 texture", {0, 0, 1}, {}, {32, 32, 0}, 0.5f, -0.5f},
        // Rotation 90: u' = -v, v' = u, with u = 32, v = -16.
        {"rotation 90", {0, 0, 1}, {90, 0, 0, 1, 1, 64, 64}, {32, 16, 0}, 0.25f, 0.5f},
        {"scales divide before the offset is added",
         {0, 0, 1},
         {0, 8, -4, 2, 0.5, 64, 32},
         {64, 8, 0},
         (32.0f + 8) / 64,
         (-16.0f - 4) / 32},
        {"a zero scale counts as 1", {1, 0, 0}, {0, 0, 0, 0, 0, 64, 64}, {0, 16, -32}, 0.25f, 0.5f},
        {"a wall facing -y", {0, -1, 0}, {0, 16, 0, 1, 1, 128, 64}, {48, 0, 64}, 0.5f, -1.0f},
    };
    for (const row& r : rows) {
        const auto c = projector(r.normal, r.a)(r.point);
        EXPECT_FLOAT_EQ(c.s, r.s) << r.what;
        EXPECT_FLOAT_EQ(c.t, r.t) << r.what;
    }
}

TEST(projector, ownAxesAreTakenAsTheyStandWithoutTheRotation) {
    // A Valve face: its axes already hold the rotation, so the rotation field is not applied.
    const axisPair own{{0, 0.5, 0}, {0.5, 0, 0}};
    const alignment a{45, 4, 8, 2, 1, 32, 16};
    const auto c = projector(own, a)({40, 24, 7});
    EXPECT_FLOAT_EQ(c.s, (24 * 0.5f / 2 + 4) / 32);
    EXPECT_FLOAT_EQ(c.t, (40 * 0.5f / 1 + 8) / 16);
}

TEST(fitTexture, laysOneTextureAcrossTheFace) {
    const axisPair xWall = textureAxes({1, 0, 0});
    // u runs from -40 to 88, v (= -z) from -64 to 0.
    const std::vector<vec3> points = {{0, -40, 0}, {0, 88, 0}, {0, 88, 64}, {0, -40, 64}};
    const auto fit = fitTexture(points, xWall, 64, 32);
    ASSERT_TRUE(fit);
    EXPECT_FLOAT_EQ(fit->xscale, 2.0f);
    EXPECT_DOUBLE_EQ(fit->xshift, 20.0); // -(trunc(-40 / 2) rem 64)
    EXPECT_FLOAT_EQ(fit->yscale, 2.0f);
    EXPECT_DOUBLE_EQ(fit->yshift, 0.0); // -(trunc(-64 / 2) rem 32) = -(-0)
    EXPECT_FALSE(std::signbit(fit->yshift));

    // A remainder keeps the dividend's sign: the shift of a face starting at u = 200 is negative.
    const std::vector<vec3> far = {{0, 200, 0}, {0, 264, 0}, {0, 264, 64}, {0, 200, 64}};
    const auto farFit = fitTexture(far, xWall, 64, 64);
    ASSERT_TRUE(farFit);
    EXPECT_DOUBLE_EQ(farFit->xshift, -(200 % 64));

    // Narrower than one unit along one axis: nothing to fit.
    const std::vector<vec3> sliver = {{0, 0, 0}, {0, 0.5f, 0}, {0, 0.5f, 64}, {0, 0, 64}};
    EXPECT_FALSE(fitTexture(sliver, xWall, 64, 64));
}
