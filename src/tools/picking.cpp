/*
 * Decides which entities lie under a pixel or map point of a 2D view, or in a rectangle dragged
 * there. Three recursive walks go down the entity tree, and each passes over a hidden or disabled
 * entity together with all below it. pickPoint stops at the first entity whose box holds the
 * pixel, pickBrush looks for the hit with the highest top on the depth axis, and collectInBand
 * appends what meets its rule. The brush and band walks answer a closed group as a whole, not its
 * parts.
 */
#include "tools/picking.h"

#include "document/bounds.h"
#include "document/builtinClasses.h"
#include "document/entity.h"
#include "document/entityClass.h"
#include "tools/tool.h"
#include "views/pos.h"

#include <algorithm>
#include <cmath>

namespace {

// A band reaches this far along the depth axis.
constexpr float BAND_DEPTH = 10000;
// Faces seen edge-on have no outline in the view.
constexpr float EDGE_ON = 0.0001f;
// How many children ahead a walk asks the memory for.
constexpr std::size_t PREFETCH_AHEAD = 8;

// The children of `e` in order. A layer holds thousands of entities scattered in memory: asking
// for the ones a few places ahead lets their data arrive while this one is tested. `visit`
// answers false to stop.
template <typename visitFn> void forChildren(entity& e, visitFn&& visit) {
    const linkedList<entity>& children = e.getEntityList();
    // The count is taken once, so visit must not add or remove children of e.
    const std::size_t count = children.count();
    for (std::size_t i = 0; i < count; ++i) {
        // The last eight children have nothing that far ahead; the test keeps itemAt within the
        // list.
        if (i + PREFETCH_AHEAD < count) {
            const entity* ahead = children.itemAt(i + PREFETCH_AHEAD);
            __builtin_prefetch(ahead);
            __builtin_prefetch(&ahead->getBrush());
        }
        if (!visit(*children.itemAt(i)))
            return;
    }
}

// ---- point entities --------------------------------------------------------------------------

bool boxContainsPixel(const entity& e, const entityClass& cls, int x, int y, const pos& view) {
    vec3 mins;
    vec3 maxs;
    // An embedEntityClass works out the box for the entity itself. Other classes have a fixed box
    // that is set around the origin, so without an origin there is nothing to pick.
    if (dynamic_cast<const embedEntityClass*>(&cls)) {
        mins = cls.boxMins(e, true);
        maxs = cls.boxMaxs(e, true);
    } else if (e.hasOrigin()) {
        for (int axis = 0; axis < 3; ++axis) {
            mins[axis] = std::trunc(e.origin[axis] + static_cast<float>(cls.min(axis)));
            maxs[axis] = std::trunc(e.origin[axis] + static_cast<float>(cls.max(axis)));
        }
    } else {
        return false;
    }
    const auto r = view.screenRect(mins, maxs);
    // The left and top edges belong to the box, the right and bottom ones do not: columns 10 to 20
    // accept pixels 10 to 19, and two boxes side by side never both claim a pixel.
    return x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
}

// ---- brushes ---------------------------------------------------------------------------------

bool faceContains(const face& f, int32_t u, int32_t v, const pos& view) {
    if (!f.w || std::fabs(f.pl.normal[view.depthAxis()]) <= EDGE_ON)
        return false;
    std::vector<outlinePoint> outline;
    outline.reserve(f.w->points.size());
    for (const windingPoint& p : f.w->points)
        outline.push_back({truncated(p.p[view.orienu]), truncated(p.p[view.orienv])});
    return insideOutline(outline, u, v);
}

bool brushContains(const entity& e, int32_t u, int32_t v, const pos& view) {
    // One face is enough, front or back: the question is whether the brush covers the point in the
    // view, not which side is seen.
    for (const auto& f : e.getBrush().getFaces())
        if (faceContains(*f, u, v, view))
            return true;
    return false;
}

// The top of a picked entity's subtree on the depth axis.
float subtreeTop(const entity& e, int depth) {
    vec3 mins;
    vec3 maxs;
    if (entityBounds(e, mins, maxs))
        return maxs[depth];
    return e.getBrush().maxs[depth];
}

// ---- bands -----------------------------------------------------------------------------------

struct point2 {
    double u = 0;
    double v = 0;
};

// Positive when o, a, b turn counter-clockwise, zero when they lie on one line: (0, 0), (1, 0),
// (0, 1) gives 1.
double crossOf(const point2& o, const point2& a, const point2& b) {
    return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
}

// The convex outline of the points (monotone chain), counter-clockwise.
std::vector<point2> hullOf(std::vector<point2> p) {
    // The chain below relies on this order: by u, then by v among equal u.
    std::sort(p.begin(), p.end(), [](const point2& a, const point2& b) {
        return a.u < b.u || (a.u == b.u && a.v < b.v);
    });
    if (p.size() < 3)
        return p;
    std::vector<point2> h(2 * p.size());
    std::size_t k = 0;
    for (const point2& q : p) {
        // Popping on zero as well removes points along a straight edge and the repeats that come
        // from faces sharing corners.
        while (k >= 2 && crossOf(h[k - 2], h[k - 1], q) <= 0)
            --k;
        h[k++] = q;
    }
    // The way back runs from the last but one point down to the first; t keeps it from popping the
    // finished lower chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && crossOf(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // The way back ended on the first point again, so that repeat is dropped.
    h.resize(k - 1);
    return h;
}

// The polygon's part on the side of an axis-aligned line where keep() holds.
template <typename keepFn, typename crossFn>
std::vector<point2> clipBy(const std::vector<point2>& poly, keepFn keep, crossFn at) {
    std::vector<point2> out;
    // Each corner on the kept side stays, and an edge whose ends lie on different sides adds its
    // crossing. The square (0, 0), (10, 0), (10, 10), (0, 10) cut at u >= 4 becomes (4, 0), (10,
    // 0), (10, 10), (4, 10). An empty polygon stays empty.
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const point2& a = poly[i];
        const point2& b = poly[(i + 1) % poly.size()];
        const bool ka = keep(a);
        const bool kb = keep(b);
        if (ka)
            out.push_back(a);
        if (ka != kb)
            out.push_back(at(a, b));
    }
    return out;
}

double areaOf(const std::vector<point2>& poly) {
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const point2& a = poly[i];
        const point2& b = poly[(i + 1) % poly.size()];
        twice += a.u * b.v - b.u * a.v;
    }
    return std::fabs(twice) / 2;
}

// The band is unbounded in depth, so a convex brush shares a volume with it exactly when its
// outline in the view (the hull of its points) shares an area with the band's rectangle.
bool brushMeetsBand(const entity& e, const pos& view, const band& b) {
    const brush& br = e.getBrush();
    const int u = view.orienu;
    const int v = view.orienv;
    // The boxes are compared first to spare most brushes the hull. The tests are strict, so a
    // brush that only touches the band is refused here.
    if (!(br.mins[u] < static_cast<float>(b.umax) && static_cast<float>(b.umin) < br.maxs[u] &&
          br.mins[v] < static_cast<float>(b.vmax) && static_cast<float>(b.vmin) < br.maxs[v]))
        return false;
    std::vector<point2> points;
    for (const auto& f : br.getFaces())
        if (f->w)
            for (const windingPoint& p : f->w->points)
                points.push_back({p.p[u], p.p[v]});
    std::vector<point2> poly = hullOf(std::move(points));
    auto crossU = [](double at) {
        return [at](const point2& a, const point2& c) {
            // clipBy asks for a crossing only when a and c lie on different sides of the line, so
            // c.u - a.u is not zero here.
            const double t = (at - a.u) / (c.u - a.u);
            return point2{at, a.v + t * (c.v - a.v)};
        };
    };
    auto crossV = [](double at) {
        return [at](const point2& a, const point2& c) {
            const double t = (at - a.v) / (c.v - a.v);
            return point2{a.u + t * (c.u - a.u), at};
        };
    };
    const double umin = b.umin, umax = b.umax, vmin = b.vmin, vmax = b.vmax;
    // Each cut works on what the one before left, so after four of them poly is the part within
    // the rectangle.
    poly = clipBy(
        poly, [umin](const point2& p) { return p.u >= umin; }, crossU(umin));
    poly = clipBy(
        poly, [umax](const point2& p) { return p.u <= umax; }, crossU(umax));
    poly = clipBy(
        poly, [vmin](const point2& p) { return p.v >= vmin; }, crossV(vmin));
    poly = clipBy(
        poly, [vmax](const point2& p) { return p.v <= vmax; }, crossV(vmax));
    // Touching along an edge leaves a sliver of no area; a hundredth of a square unit is far below
    // anything a brush on the grid makes.
    return poly.size() >= 3 && areaOf(poly) > 0.01;
}

// Every entity with faces in the subtree of a closed group.
void brushesOf(const entity& e, std::vector<const entity*>& out) {
    if (e.getNumFaces() > 0)
        out.push_back(&e);
    for (const entity* child : e.getEntityList())
        brushesOf(*child, out);
}

bool insideBand(float pu, float pv, const band& b) {
    return pu >= static_cast<float>(b.umin) && pu <= static_cast<float>(b.umax) &&
           pv >= static_cast<float>(b.vmin) && pv <= static_cast<float>(b.vmax);
}

bool takesBrushes(const std::vector<const entity*>& brushes, const pos& view, const band& b,
                  bandRule rule) {
    // Under this rule one brush meeting the band takes the entity. The rules below judge one box
    // around all the brushes, so the list must not be empty; collect sees to that.
    if (rule == bandRule::intersecting)
        return std::any_of(brushes.begin(), brushes.end(),
                           [&](const entity* e) { return brushMeetsBand(*e, view, b); });
    vec3 mins{1e30f, 1e30f, 1e30f};
    vec3 maxs{-1e30f, -1e30f, -1e30f};
    for (const entity* e : brushes)
        for (int axis = 0; axis < 3; ++axis) {
            mins[axis] = std::min(mins[axis], e->getBrush().mins[axis]);
            maxs[axis] = std::max(maxs[axis], e->getBrush().maxs[axis]);
        }
    const int u = view.orienu;
    const int v = view.orienv;
    const int d = view.depthAxis();
    if (rule == bandRule::inside)
        return insideBand(mins[u], mins[v], b) && insideBand(maxs[u], maxs[v], b) &&
               mins[d] >= -BAND_DEPTH && maxs[d] <= BAND_DEPTH;
    // The centre of the joint box counts, not that of any brush: brushes at 0 to 10 and 30 to 40
    // give 20, where neither of them is.
    const float cd = (mins[d] + maxs[d]) / 2;
    return insideBand((mins[u] + maxs[u]) / 2, (mins[v] + maxs[v]) / 2, b) && cd >= -BAND_DEPTH &&
           cd <= BAND_DEPTH;
}

void collect(entity& e, const pos& view, const band& b, bandRule rule, bool withPoints,
             std::vector<entity*>& out) {
    if (!isSelectable(e))
        return;
    const entityClass& cls = classOf(e);
    // Only an entity whose class answers as a closed group can be taken; for others the children
    // are judged one by one.
    if (!cls.isClosedGroup(e)) {
        forChildren(e, [&](entity& child) {
            collect(child, view, b, rule, withPoints, out);
            return true;
        });
        return;
    }
    const bool pointInside =
        e.hasOrigin() && insideBand(e.origin[view.orienu], e.origin[view.orienv], b);
    // Here the origin decides even for an entity with brushes. Under the other rules brushes alone
    // decide where there are some, and withPoints matters only to an entity without them.
    if (rule == bandRule::pointsOnly) {
        if (pointInside)
            out.push_back(&e);
        return;
    }
    std::vector<const entity*> brushes;
    brushesOf(e, brushes);
    if (!brushes.empty()) {
        if (takesBrushes(brushes, view, b, rule))
            out.push_back(&e);
    } else if (withPoints && pointInside) {
        out.push_back(&e);
    }
}

} // namespace

bool isSelectable(const entity& e) {
    const entityClass& cls = classOf(e);
    return cls.isVisible(e) && cls.isEnabled(e);
}

entity* pickPoint(entity& e, int x, int y, const pos& view) {
    if (!isSelectable(e))
        return nullptr;
    if (boxContainsPixel(e, classOf(e), x, y, view))
        return &e;
    // The entity's own box came first; among the children the first hit in list order wins, and
    // depth is not compared.
    entity* hit = nullptr;
    forChildren(e, [&](entity& child) {
        hit = pickPoint(child, x, y, view);
        return hit == nullptr;
    });
    return hit;
}

bool insideOutline(const std::vector<outlinePoint>& outline, int32_t u, int32_t v) {
    int crossings = 0;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const outlinePoint& a = outline[i];
        const outlinePoint& b = outline[(i + 1) % n];
        // The range is half open, so a corner shared by two edges counts once, and an edge with
        // equal u is skipped before it could divide by zero. In a square from 0 to 10 the point
        // (5, 3) has one edge at or below it and is inside; (5, 12) has two and is outside.
        if (u < std::min(a.u, b.u) || u >= std::max(a.u, b.u))
            continue;
        // Where the edge crosses the vertical through u, in whole-unit points.
        const double at = a.v + static_cast<double>(u - a.u) * (b.v - a.v) / (b.u - a.u);
        if (at >= -10000.0 && at <= static_cast<double>(v))
            ++crossings;
    }
    return (crossings & 1) != 0;
}

entity* pickBrush(entity& e, int32_t u, int32_t v, const pos& view, const brushPick& limits) {
    const int du = view.orienu;
    const int dv = view.orienv;
    const int d = view.depthAxis();
    const brush& b = e.getBrush();
    const float fu = static_cast<float>(u);
    const float fv = static_cast<float>(v);
    // The view edges count as inside, but the top must lie strictly between depthMin and depthMax.
    bool candidate = b.getNumFaces() > 0 && b.mins[du] <= fu && fu <= b.maxs[du] &&
                     b.mins[dv] <= fv && fv <= b.maxs[dv] &&
                     static_cast<float>(limits.depthMin) < b.maxs[d] &&
                     b.maxs[d] < static_cast<float>(limits.depthMax);
    // Most of a map is brushes away from the pointer: they are passed over without asking their
    // class anything.
    if (!candidate && e.getEntityList().empty())
        return nullptr;
    if (!isSelectable(e))
        return nullptr;
    // A brush too large for the smart limits is no longer a candidate itself, yet its children are
    // still searched.
    if (candidate && limits.smart)
        candidate = b.maxs[du] - b.mins[du] < static_cast<float>(limits.extentU) &&
                    b.maxs[dv] - b.mins[dv] < static_cast<float>(limits.extentV);
    if (candidate && brushContains(e, u, v, view))
        return &e;
    const bool asOne = classOf(e).isClosedGroup(e);
    entity* best = nullptr;
    brushPick below = limits;
    entity* group = nullptr;
    forChildren(e, [&](entity& child) {
        entity* hit = pickBrush(child, u, v, view, below);
        if (!hit)
            return true;
        // A single hit below settles a closed group, so its other children are not visited.
        if (asOne) {
            group = &e;
            return false;
        }
        const float top = subtreeTop(*hit, d);
        // Raising depthMin lets later children be refused by their box alone. After a hit with its
        // top at 64, a brush topping out at 32 or 64 fails the depth test, while one at 128 takes
        // over.
        if (top > static_cast<float>(below.depthMin)) {
            best = hit;
            below.depthMin = truncated(top);
        }
        return true;
    });
    return group ? group : best;
}

void collectInBand(entity& root, const pos& view, const band& area, bandRule rule, bool withPoints,
                   std::vector<entity*>& out) {
    // The root itself is not judged, and out is added to without being cleared.
    for (entity* child : root.getEntityList())
        collect(*child, view, area, rule, withPoints, out);
}
