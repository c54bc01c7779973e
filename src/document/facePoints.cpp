#include "document/facePoints.h"

#include "document/entity.h"
#include "geometry/winding.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <cmath>
#include <limits>

int roundedInt(float v) {
    if (std::fabs(v) < 2147483520.0f)                          // the largest float below 2^31
        return static_cast<int>(v >= 0 ? v + 0.5f : v - 0.5f); // as roundHalfAway, truncated
    if (!(v == v))
        return 0;
    return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int roundedInt(double v) {
    if (std::fabs(v) < 2147483647.0)
        return static_cast<int>(v >= 0 ? v + 0.5 : v - 0.5);
    if (!(v == v))
        return 0;
    return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

namespace {

using intPoint = std::array<int, 3>;

// A plane from rounded points counts as the face's own plane within these: the tolerances the
// map check and the round trip of a saved map hold planes to.
constexpr double NORMAL_TOLERANCE = 0.01;
constexpr double DISTANCE_TOLERANCE = 0.1;

// A point rounded for writing. `whole` tells whether it was whole before: a winding point within
// the editor's point tolerance of whole numbers is taken for the whole point it stands for (where
// two planes meet at a shallow angle, the float arithmetic of building moves their corner by a
// few hundredths, more than building's own snap removes).
inline intPoint roundPoint(const vec3& v, bool& whole) {
    const intPoint r{roundedInt(v[0]), roundedInt(v[1]), roundedInt(v[2])};
    whole = std::fabs(v[0] - static_cast<float>(r[0])) < POINT_EPSILON &&
            std::fabs(v[1] - static_cast<float>(r[1])) < POINT_EPSILON &&
            std::fabs(v[2] - static_cast<float>(r[2])) < POINT_EPSILON;
    return r;
}

inline intPoint roundPoint(const dvec3& v, bool& whole) {
    const intPoint r{roundedInt(v[0]), roundedInt(v[1]), roundedInt(v[2])};
    whole = std::fabs(v[0] - r[0]) < POINT_EPSILON && std::fabs(v[1] - r[1]) < POINT_EPSILON &&
            std::fabs(v[2] - r[2]) < POINT_EPSILON;
    return r;
}

dvec3 toPoint(const intPoint& p) {
    return {double(p[0]), double(p[1]), double(p[2])};
}

// How far the plane through three whole-number points is from `target`, in units of the
// tolerances the map check and a saved map's round trip hold planes to: below 1 it is the same
// plane. Collinear points and a plane facing the other way are infinitely far.
double planeDeparture(const intPoint& a, const intPoint& b, const intPoint& c,
                      const plane& target) {
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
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
        worst = std::max(worst, std::fabs(n[k] - target.normal[k]) / NORMAL_TOLERANCE);
    }
    if (along <= 0)
        return std::numeric_limits<double>::infinity();
    return std::max(worst, std::fabs(distance - target.distance) / DISTANCE_TOLERANCE);
}

// The plane the face's polygon lies in, fitted to all its corners (Newell's method), in double.
// The points are held to this plane rather than to the face's stored one: an edit that moved
// points took the face's plane from three of its corners, which on a short edge tilts it
// measurably, and a plane fitted to every corner comes out the same however the polygon was
// reached. The polygon runs clockwise seen from the front, so the fitted normal is turned round.
plane polygonPlane(const face& f) {
    const auto& pts = f.w->points;
    const std::size_t n = pts.size();
    double normal[3] = {0, 0, 0};
    double centre[3] = {0, 0, 0};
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
        return f.pl;
    plane p;
    for (int k = 0; k < 3; ++k) {
        p.normal[k] = -normal[k] / len;
        p.distance += p.normal[k] * centre[k] / static_cast<double>(n);
    }
    return p;
}

// True when `p` lies on at least two faces of the brush other than `f`, as every corner of a
// closed solid does. A brush that is open, or lost faces when it was built, leaves polygons cut by
// planes it no longer has, or not cut at all (the corners of building's square): such points are
// no corners of the map, and reading the brush back would not give them again.
bool isBrushCorner(const face& f, const intPoint& p) {
    if (!f.owner)
        return true;
    int on = 0;
    for (const auto& other : f.owner->getFaces())
        if (other.get() != &f && std::fabs(distanceTo(toPoint(p), other->pl)) < ON_EPSILON &&
            ++on == 2)
            return true;
    return false;
}

// The whole-number points of a face that an edit gave another plane, or that the editor made.
// The plain rule, the winding's first three points rounded, is unsafe for saving a map and reading
// it back: rounding the points of a slanted face tilts its
// plane (often by more than the map check tolerates), and the winding a read builds from the
// written plane may start at another corner, so the next save would write other points. So the
// winding is walked from its lowest corner (least x, then y, then z: the same corner whichever
// one building started at), and the points are the first of:
//   1. the first triple of whole-number winding points, in that walk, that gives the face's plane
//      (any triple taken in winding order keeps the face's orientation), when its points are
//      corners of the brush (isBrushCorner);
//   2. the face's own defining points, when they are whole numbers and give its plane;
//   3. the triple of step 1 even when its points are no corners;
//   4. the walk's first three points rounded, when they give the plane;
//   5. the rounded triple (of winding points or defining points) that comes closest to it.
// A face is therefore never written without a plane, and with its own wherever whole numbers can
// express it; and reading the file back reproduces the plane and the polygon the choice came from,
// so a saved map saves to the same text again.
std::array<intPoint, 3> roundedFacePoints(const face& f) {
    const winding* w = f.w.get();
    std::array<bool, 3> ownWhole;
    const std::array<intPoint, 3> own{roundPoint(f.points[0], ownWhole[0]),
                                      roundPoint(f.points[1], ownWhole[1]),
                                      roundPoint(f.points[2], ownWhole[2])};
    if (!CINDRAL_ASSERT_TEXT(w && w->numpoints() > 0, "w->numpoints>0"))
        return own;
    const std::size_t n = std::min<std::size_t>(w->points.size(), MAX_POINTS_ON_WINDING);
    std::array<intPoint, MAX_POINTS_ON_WINDING> inOrder;
    std::array<bool, MAX_POINTS_ON_WINDING> inOrderWhole;
    std::size_t lowest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        inOrder[i] = roundPoint(w->points[i].p, inOrderWhole[i]);
        if (inOrder[i] < inOrder[lowest])
            lowest = i;
    }
    std::array<intPoint, MAX_POINTS_ON_WINDING> walk;
    std::array<bool, MAX_POINTS_ON_WINDING> whole;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = lowest + i < n ? lowest + i : lowest + i - n;
        walk[i] = inOrder[from];
        whole[i] = inOrderWhole[from];
    }
    if (n < 3)
        return {walk[0], walk[std::min<std::size_t>(1, n - 1)], walk[n - 1]};

    const plane target = polygonPlane(f);
    auto departure = [&](const intPoint& a, const intPoint& b, const intPoint& c) {
        return planeDeparture(a, b, c, target);
    };
    bool haveWhole = false;
    std::array<intPoint, 3> wholeTriple;
    for (std::size_t i = 0; i < n && !haveWhole; ++i)
        for (std::size_t j = i + 1; j < n && whole[i] && !haveWhole; ++j)
            for (std::size_t k = j + 1; k < n && whole[j] && !haveWhole; ++k)
                if (whole[k] && departure(walk[i], walk[j], walk[k]) < 1) {
                    wholeTriple = {walk[i], walk[j], walk[k]};
                    haveWhole = true;
                }
    if (haveWhole && isBrushCorner(f, wholeTriple[0]) && isBrushCorner(f, wholeTriple[1]) &&
        isBrushCorner(f, wholeTriple[2]))
        return wholeTriple;
    if (ownWhole[0] && ownWhole[1] && ownWhole[2] && departure(own[0], own[1], own[2]) < 1)
        return own;
    if (haveWhole)
        return wholeTriple;

    std::array<intPoint, 3> best{walk[0], walk[1], walk[2]};
    double bestDeparture = departure(best[0], best[1], best[2]);
    if (bestDeparture < 1)
        return best;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const double d = departure(walk[i], walk[j], walk[k]);
                if (d < bestDeparture) {
                    best = {walk[i], walk[j], walk[k]};
                    bestDeparture = d;
                }
            }
    if (departure(own[0], own[1], own[2]) < bestDeparture)
        best = own;
    return best;
}

} // namespace

std::array<dvec3, 3> writtenFacePoints(const face& f) {
    if (f.keepsPointsAsRead())
        return f.points;
    const std::array<intPoint, 3> p = roundedFacePoints(f);
    return {toPoint(p[0]), toPoint(p[1]), toPoint(p[2])};
}

plane writtenFacePlane(const face& f) {
    if (f.keepsPointsAsRead())
        return f.pl;
    const std::array<dvec3, 3> p = writtenFacePoints(f);
    return planeFromPoints(p[0], p[1], p[2]);
}
