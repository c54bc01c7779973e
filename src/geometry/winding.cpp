#include "geometry/winding.h"

#include "platform/userPrompts.h"

#include <algorithm>
#include <cmath>

namespace {

enum class side { front, back, on };

// One expression for the signed distance, so that the two passes of a clip classify a point the
// same way.
inline float planeDistance(const vec3& p, const plane& split) {
    return dot(p, split.normal) - split.distance;
}

inline side classify(float d) {
    if (d > ON_EPSILON)
        return side::front;
    if (d < -ON_EPSILON)
        return side::back;
    return side::on;
}

// The point where the edge from a to b crosses the plane. A coordinate along an axis-aligned
// normal is taken from the plane distance itself, so that cuts by axial planes land exactly on
// the grid instead of a rounding error away from it.
windingPoint splitPoint(const windingPoint& a, const windingPoint& b, float da, float db,
                        const plane& split) {
    const float t = da / (da - db);
    windingPoint mid;
    for (int k = 0; k < 3; ++k) {
        if (split.normal[k] == 1)
            mid.p[k] = split.distance;
        else if (split.normal[k] == -1)
            mid.p[k] = -split.distance;
        else
            mid.p[k] = a.p[k] + t * (b.p[k] - a.p[k]);
    }
    mid.s = a.s + t * (b.s - a.s);
    mid.t = a.t + t * (b.t - a.t);
    return mid;
}

} // namespace

std::unique_ptr<winding> newWinding(int n) {
    if (n > MAX_POINTS_ON_WINDING) {
        errorQuit("newWinding: too many points");
        n = MAX_POINTS_ON_WINDING;
    }
    auto w = std::make_unique<winding>();
    w->points.resize(static_cast<std::size_t>(std::max(n, 0)));
    return w;
}

std::unique_ptr<winding> copyWinding(const winding& w) {
    return std::make_unique<winding>(w);
}

int basePolyPoints(const plane& p, windingPointBuffer& out) {
    // A face whose defining points are collinear has no plane; it gets no polygon rather than a
    // sliver through the origin.
    if (p.normal[0] == 0 && p.normal[1] == 0 && p.normal[2] == 0)
        return 0;

    int axis = -1;
    float max = -BOGUS_RANGE;
    for (int i = 0; i < 3; ++i) {
        const float v = std::fabs(p.normal[i]);
        if (v > max) {
            axis = i;
            max = v;
        }
    }
    if (axis == -1) {
        errorQuit("BasePolyForPlane: no axis found");
        return 0;
    }

    vec3 up = axis == 2 ? vec3{1, 0, 0} : vec3{0, 0, 1};
    const float v = dot(up, p.normal);
    up = multiplyAdd(up, -v, p.normal);
    up = normalise(up);

    const vec3 origin = scale(p.normal, p.distance);
    vec3 right = cross(up, p.normal);
    up = scale(up, BASE_SQUARE_HALF_SIZE);
    right = scale(right, BASE_SQUARE_HALF_SIZE);

    out[0] = {add(subtract(origin, right), up), 0, 0};
    out[1] = {add(add(origin, right), up), 0, 0};
    out[2] = {subtract(add(origin, right), up), 0, 0};
    out[3] = {subtract(subtract(origin, right), up), 0, 0};
    return 4;
}

std::unique_ptr<winding> BasePolyForPlane(const plane& p) {
    windingPointBuffer buffer;
    const int n = basePolyPoints(p, buffer);
    if (n == 0)
        return nullptr;
    auto w = std::make_unique<winding>();
    w->points.assign(buffer.data(), buffer.data() + n);
    return w;
}

clipResult clipWindingPoints(const windingPoint* in, int count, const plane& split,
                             windingPointBuffer& out, int& outCount) {
    outCount = 0;
    if (!CINDRAL_ASSERT(count <= MAX_POINTS_ON_WINDING))
        count = MAX_POINTS_ON_WINDING;

    // The first point's distance is repeated after the last, for the closing edge.
    float dists[MAX_POINTS_ON_WINDING + 1];
    side sides[MAX_POINTS_ON_WINDING + 1];
    int fronts = 0;
    int backs = 0;
    for (int i = 0; i < count; ++i) {
        dists[i] = planeDistance(in[i].p, split);
        sides[i] = classify(dists[i]);
        fronts += sides[i] == side::front;
        backs += sides[i] == side::back;
    }
    if (fronts == 0 && backs == 0)
        return clipResult::unchanged;
    if (fronts == 0)
        return clipResult::none;
    if (backs == 0)
        return clipResult::unchanged;
    dists[count] = dists[0];
    sides[count] = sides[0];

    // A convex polygon gains at most one point per cut; four more is the estimate the result is
    // allocated for. A polygon made non-convex by vertex editing can exceed it: the surplus is
    // reported and dropped, never written past the storage.
    const int estimate = count + 4;
    const int room = std::min(estimate, MAX_POINTS_ON_WINDING);
    bool reported = false;
    auto emit = [&](const windingPoint& p) {
        if (outCount < room) {
            out[static_cast<std::size_t>(outCount++)] = p;
            return;
        }
        if (!reported) {
            reported = true;
            errorQuit(outCount >= estimate ? "ClipWinding: points exceeded estimate"
                                           : "newWinding: too many points");
        }
    };

    for (int i = 0; i < count; ++i) {
        const side si = sides[i];
        if (si == side::on) {
            emit(in[i]);
            continue;
        }
        if (si == side::front)
            emit(in[i]);
        const side sj = sides[i + 1];
        if (sj == side::on || sj == si)
            continue;
        const int j = i + 1 == count ? 0 : i + 1;
        emit(splitPoint(in[i], in[j], dists[i], dists[i + 1], split));
    }
    return clipResult::clipped;
}

std::unique_ptr<winding> ClipWinding(std::unique_ptr<winding> in, const plane& split) {
    if (!CINDRAL_ASSERT(in))
        return nullptr;
    windingPointBuffer buffer;
    int n = 0;
    switch (clipWindingPoints(in->points.data(), in->numpoints(), split, buffer, n)) {
    case clipResult::unchanged:
        return in;
    case clipResult::none:
        return nullptr;
    case clipResult::clipped:
        break;
    }
    // The clipped polygon takes the place of the old one in the same object.
    in->points.assign(buffer.data(), buffer.data() + n);
    return in;
}

void removeDuplicatePoints(winding& w) {
    auto& pts = w.points;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const vec3 p = pts[i].p;
        pts.erase(std::remove_if(pts.begin() + static_cast<std::ptrdiff_t>(i) + 1, pts.end(),
                                 [&](const windingPoint& q) { return pointsEqual(p, q.p); }),
                  pts.end());
    }
}
