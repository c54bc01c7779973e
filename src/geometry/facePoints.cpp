/*
 * Picks three whole-number points that describe a face's plane. facePoints rounds the winding's
 * points, fits a target plane to the unrounded ones with polygonPlane, and scores candidate
 * triples against it with planeDeparture, where a score below 1 passes. Candidates are tried in a
 * fixed order, and the closest one is taken when none passes. Nothing is kept between calls; the
 * caller supplies the test for corners of the solid.
 */
#include "geometry/facePoints.h"

#include "platform/userPrompts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A plane from rounded points counts as the face's own plane within these: the tolerances the
// map check and the round trip of a saved map hold planes to.
constexpr double NORMAL_TOLERANCE = 0.01;
constexpr double DISTANCE_TOLERANCE = 0.1;

} // namespace

int roundedInt(float v) {
    if (std::fabs(v) < 2147483520.0f)                          // the largest float below 2^31
        return static_cast<int>(v >= 0 ? v + 0.5f : v - 0.5f); // as roundHalfAway, truncated
    // NaN fails the range test above and also differs from itself, so it ends here as 0;
    // infinities go on to the ends of the int range.
    if (!(v == v))
        return 0;
    return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

intPoint roundPoint(const vec3& v, bool& whole) {
    const intPoint r{roundedInt(v[0]), roundedInt(v[1]), roundedInt(v[2])};
    // Measured against the rounded point: 63.95 gives 64 and counts as whole, 63.8 also gives 64
    // but does not.
    whole = std::fabs(v[0] - static_cast<float>(r[0])) < POINT_EPSILON &&
            std::fabs(v[1] - static_cast<float>(r[1])) < POINT_EPSILON &&
            std::fabs(v[2] - static_cast<float>(r[2])) < POINT_EPSILON;
    return r;
}

double planeDeparture(const intPoint& a, const intPoint& b, const intPoint& c,
                      const plane& target) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
        // Widened before subtracting, because the difference of two ints can overflow an int.
        u[k] = static_cast<double>(a[k]) - b[k];
        v[k] = static_cast<double>(c[k]) - b[k];
    }
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0)
        return std::numeric_limits<double>::infinity();
    double worst = 0;
    double along = 0;
    double distance = 0;
    for (int k = 0; k < 3; ++k) {
        n[k] /= len;
        along += n[k] * target.normal[k];
        distance += n[k] * b[k];
        // Each error is divided by its tolerance and the largest one counts: a normal component
        // off by 0.005 scores 0.5, a distance off by 0.2 scores 2, and the result is 2.
        worst = std::max(worst, std::fabs(n[k] - target.normal[k]) / NORMAL_TOLERANCE);
    }
    if (along <= 0)
        return std::numeric_limits<double>::infinity();
    return std::max(worst, std::fabs(distance - target.distance) / DISTANCE_TOLERANCE);
}

plane polygonPlane(const winding& w, const plane& fallback) {
    const auto& pts = w.points;
    const std::size_t n = pts.size();
    double normal[3] = {0, 0, 0};
    double centre[3] = {0, 0, 0};
    // Each edge adds its share to the normal. For the square (0,0), (0,64), (64,64), (64,0) at z =
    // 16 only the second edge adds to z, (0 - 64) * (64 + 64) = -8192; negated and divided by the
    // length this gives normal (0, 0, 1), and the mean corner gives distance 16.
    for (std::size_t i = 0; i < n; ++i) {
        const vec3& a = pts[i].p;
        const vec3& b = pts[i + 1 < n ? i + 1 : 0].p;
        normal[0] += (static_cast<double>(a[1]) - b[1]) * (static_cast<double>(a[2]) + b[2]);
        normal[1] += (static_cast<double>(a[2]) - b[2]) * (static_cast<double>(a[0]) + b[0]);
        normal[2] += (static_cast<double>(a[0]) - b[0]) * (static_cast<double>(a[1]) + b[1]);
        for (int k = 0; k < 3; ++k)
            centre[k] += a[k];
    }
    const double len =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (n < 3 || len == 0)
        return fallback;
    plane p;
    double distance = 0;
    for (int k = 0; k < 3; ++k) {
        const double component = -normal[k] / len;
        p.normal[k] = static_cast<float>(component);
        distance += component * centre[k] / static_cast<double>(n);
    }
    p.distance = static_cast<float>(distance);
    return p;
}

std::array<intPoint, 3> facePoints(const winding* w, const std::array<vec3, 3>& definingPoints,
                                   const plane& facePlane, const cornerTest& isCorner) {
    std::array<bool, 3> ownWhole;
    const std::array<intPoint, 3> own{roundPoint(definingPoints[0], ownWhole[0]),
                                      roundPoint(definingPoints[1], ownWhole[1]),
                                      roundPoint(definingPoints[2], ownWhole[2])};
    if (!CINDRAL_ASSERT_TEXT(w && w->numpoints() > 0, "w->numpoints>0"))
        return own;
    const std::size_t n = std::min<std::size_t>(w->points.size(), MAX_POINTS_ON_WINDING);
    std::array<intPoint, MAX_POINTS_ON_WINDING> inOrder;
    std::array<bool, MAX_POINTS_ON_WINDING> inOrderWhole;
    std::size_t lowest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        inOrder[i] = roundPoint(w->points[i].p, inOrderWhole[i]);
        // Arrays compare by x, then y, then z, and the strict test keeps the first of equal
        // points.
        if (inOrder[i] < inOrder[lowest])
            lowest = i;
    }
    std::array<intPoint, MAX_POINTS_ON_WINDING> walk;
    std::array<bool, MAX_POINTS_ON_WINDING> whole;
    for (std::size_t i = 0; i < n; ++i) {
        // Wraps past the end: with n = 4 and lowest = 2 the walk reads points 2, 3, 0, 1.
        const std::size_t from = lowest + i < n ? lowest + i : lowest + i - n;
        walk[i] = inOrder[from];
        whole[i] = inOrderWhole[from];
    }
    // Too few points for a plane: one point is given three times, and of two the second is
    // repeated.
    if (n < 3)
        return {walk[0], walk[std::min<std::size_t>(1, n - 1)], walk[n - 1]};

    const plane target = polygonPlane(*w, facePlane);
    auto departure = [&](const intPoint& a, const intPoint& b, const intPoint& c) {
        return planeDeparture(a, b, c, target);
    };
    bool haveWhole = false;
    std::array<intPoint, 3> wholeTriple;
    // A point that was not whole ends the loops nested under it at once, and the first triple that
    // passes ends the search.
    for (std::size_t i = 0; i < n && !haveWhole; ++i)
        for (std::size_t j = i + 1; j < n && whole[i] && !haveWhole; ++j)
            for (std::size_t k = j + 1; k < n && whole[j] && !haveWhole; ++k)
                if (whole[k] && departure(walk[i], walk[j], walk[k]) < 1) {
                    wholeTriple = {walk[i], walk[j], walk[k]};
                    haveWhole = true;
                }
    // Only that first triple is put to isCorner. When it fails, no other triple is sought; it
    // waits behind the defining points.
    if (haveWhole && isCorner(wholeTriple[0]) && isCorner(wholeTriple[1]) &&
        isCorner(wholeTriple[2]))
        return wholeTriple;
    if (ownWhole[0] && ownWhole[1] && ownWhole[2] && departure(own[0], own[1], own[2]) < 1)
        return own;
    if (haveWhole)
        return wholeTriple;

    std::array<intPoint, 3> best{walk[0], walk[1], walk[2]};
    double bestDeparture = departure(best[0], best[1], best[2]);
    if (bestDeparture < 1)
        return best;
    // A winding of 64 points has 41664 triples, so this search is left until the cheaper choices
    // have failed. The strict comparison keeps the earliest of equal scores.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const double d = departure(walk[i], walk[j], walk[k]);
                if (d < bestDeparture) {
                    best = {walk[i], walk[j], walk[k]};
                    bestDeparture = d;
                }
            }
    // The defining points must be strictly closer to win; if every score is infinite, the walk's
    // first three points stand.
    if (departure(own[0], own[1], own[2]) < bestDeparture)
        best = own;
    return best;
}
