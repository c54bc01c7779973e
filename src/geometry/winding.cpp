#include "geometry/winding.h"

#include "platform/userPrompts.h"

#include <algorithm>
#include <cmath>

namespace {

enum class side { front, back, on };

// A plane as the clipping uses it: in float, like the points it cuts. The tolerance of a side
// (0.1) dwarfs the rounding, and the polygon stays in float anyway.
struct clipPlane {
    vec3 normal;
    float distance;
    const plane& exact; // axial cuts take their coordinate from it
};

// One expression for the signed distance, so that the two passes of a clip classify a point the
// same way.
inline float planeDistance(const vec3& p, const clipPlane& split) {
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
                        const clipPlane& split) {
    const float t = da / (da - db);
    windingPoint mid;
    for (int k = 0; k < 3; ++k) {
        if (split.exact.normal[k] == 1)
            mid.p[k] = static_cast<float>(split.exact.distance);
        else if (split.exact.normal[k] == -1)
            mid.p[k] = static_cast<float>(-split.exact.distance);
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
    double max = -BOGUS_RANGE;
    for (int i = 0; i < 3; ++i) {
        const double v = std::fabs(p.normal[i]);
        if (v > max) {
            axis = i;
            max = v;
        }
    }
    if (axis == -1) {
        errorQuit("BasePolyForPlane: no axis found");
        return 0;
    }

    const dvec3& n = p.normal;
    if (max == 1) {
        // Along an axis (most faces of a map) the corners of the square below are whole numbers
        // beside the plane's distance: the same corners, without the arithmetic. `up` is x for
        // the z axis and z otherwise; right = up x normal lies along the remaining axis.
        const float s = static_cast<float>(n[axis]);
        const int upAxis = axis == 2 ? 0 : 2;
        const int rightAxis = 3 - axis - upAxis;
        const float right = axis == 0 ? s : -s;
        const float h = BASE_SQUARE_HALF_SIZE;
        const float across = static_cast<float>(n[axis] * p.distance);
        auto corner = [&](std::size_t i, float r, float u) {
            vec3 c{0, 0, 0};
            c[axis] = across;
            c[upAxis] = u * h;
            c[rightAxis] = r * right * h;
            out[i] = {c, 0, 0};
        };
        corner(0, -1, 1);
        corner(1, 1, 1);
        corner(2, 1, -1);
        corner(3, -1, -1);
        return 4;
    }

    // Worked out in double and stored in float: the corners are where the clipping starts, and the
    // plane they lie on is the face's exact one.
    dvec3 up = axis == 2 ? dvec3{1, 0, 0} : dvec3{0, 0, 1};
    const double v = dot(up, n);
    for (int k = 0; k < 3; ++k)
        up[k] -= v * n[k];
    // Along the axes (most faces of a map) `up` is a unit vector already.
    const double size = BASE_SQUARE_HALF_SIZE / (v == 0 ? 1.0 : length(up));
    for (double& c : up)
        c *= size;
    const dvec3 right = cross(up, n);
    const dvec3 origin{n[0] * p.distance, n[1] * p.distance, n[2] * p.distance};
    auto corner = [&](std::size_t i, double r, double u) {
        for (int k = 0; k < 3; ++k)
            out[i].p[k] = static_cast<float>(origin[k] + r * right[k] + u * up[k]);
        out[i].s = 0;
        out[i].t = 0;
    };
    corner(0, -1, 1);
    corner(1, 1, 1);
    corner(2, 1, -1);
    corner(3, -1, -1);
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

clipResult clipWindingPoints(const windingPoint* in, int count, const plane& exact,
                             windingPointBuffer& out, int& outCount) {
    outCount = 0;
    if (!CINDRAL_ASSERT(count <= MAX_POINTS_ON_WINDING))
        count = MAX_POINTS_ON_WINDING;

    const clipPlane cut{toFloat(exact.normal), static_cast<float>(exact.distance), exact};
    // The first point's distance is repeated after the last, for the closing edge.
    float dists[MAX_POINTS_ON_WINDING + 1];
    side sides[MAX_POINTS_ON_WINDING + 1];
    int fronts = 0;
    int backs = 0;
    for (int i = 0; i < count; ++i) {
        dists[i] = planeDistance(in[i].p, cut);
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
        emit(splitPoint(in[i], in[j], dists[i], dists[i + 1], cut));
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
