/*
 * Tests how a face's polygon becomes three whole-number points: the rounding, the plane taken from
 * a winding, and the choice between polygon corners and the stored defining points. That choice is
 * made through a callback that says whether a rounded point counts as a corner.
 */
#include "geometry/facePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

winding windingOf(std::initializer_list<vec3> points) {
    winding w;
    for (const vec3& p : points)
        w.points.push_back({p, 0, 0});
    return w;
}

const plane FLOOR{{0, 0, 1}, 0};

} // namespace

// Converting a float outside the int range is undefined in C++, so 3e9 must be held at the limit
// before the cast, and NaN needs a result of its own.
TEST(facePoints, roundingIsHalfAwayFromZeroAndHeldToTheRangeOfAnInt) {
    const struct {
        float value;
        int rounded;
    } cases[] = {{0.49f, 0},
                 {0.5f, 1},
                 {-0.5f, -1},
                 {2.5f, 3},
                 {-2.5f, -3},
                 {3e9f, std::numeric_limits<int>::max()},
                 {-3e9f, std::numeric_limits<int>::min()},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(roundedInt(c.value), c.rounded) << c.value;

    bool whole = false;
    EXPECT_EQ(roundPoint({3.05f, -2.95f, 7}, whole), (intPoint{3, -3, 7}));
    EXPECT_TRUE(whole) << "within the point tolerance of whole numbers";
    EXPECT_EQ(roundPoint({3.3f, 0, 0}, whole), (intPoint{3, 0, 0}));
    EXPECT_FALSE(whole);
}

// The square 0..64 on the floor, wound clockwise seen from above (the front), its winding
// starting at another corner than the lowest.
TEST(facePoints, cornersComeFromTheLowestCornerOnAndTheDefiningPointsStandInForNonCorners) {
    const winding square = windingOf({{64, 64, 0}, {64, 0, 0}, {0, 0, 0}, {0, 64, 0}});
    EXPECT_EQ(polygonPlane(square, {}).normal, FLOOR.normal);
    // These points differ from the square's corners, so the results show which source was used.
    const std::array<vec3, 3> defining{vec3{10, 0, 0}, vec3{0, 0, 0}, vec3{0, 10, 0}};

    const auto corners = facePoints(&square, defining, FLOOR, [](const intPoint&) { return true; });
    EXPECT_EQ(corners, (std::array<intPoint, 3>{intPoint{0, 0, 0}, {0, 64, 0}, {64, 64, 0}}))
        << "the same points whichever corner building started at";

    // With every corner rejected, the defining points come back in their given order.
    const auto own = facePoints(&square, defining, FLOOR, [](const intPoint&) { return false; });
    EXPECT_EQ(own, (std::array<intPoint, 3>{intPoint{10, 0, 0}, {0, 0, 0}, {0, 10, 0}}));

    // A polygon without area keeps the stored plane.
    const winding line = windingOf({{0, 0, 0}, {8, 0, 0}, {16, 0, 0}});
    EXPECT_EQ(polygonPlane(line, FLOOR).normal, FLOOR.normal);
}
