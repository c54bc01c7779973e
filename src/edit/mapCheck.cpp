#include "edit/mapCheck.h"

#include "document/brushBuild.h"
#include "document/entity.h"
#include "document/entityClass.h"
#include "platform/userPrompts.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr std::array<const char*, errorKind::count> errorTexts = {
    "No error",
    "No winding",
    "Too few points",
    "Bogus range",
    "Max visible extent",
    "Point off plane",
    "Degenerate edge",
    "Non convex",
    "16 or more faces",
    "32 or more faces",
    "64 or more faces",
    "Unknown texture",
    "Brush plane with no normal",
    "Entity with brush and origin",
};

// An edge shorter than this collapses when the map compiler welds its points.
constexpr float MIN_EDGE_LENGTH = 0.1f;

// The fault of one winding point and of its edge to the next point, or none.
uint32_t checkPoint(const winding& w, std::size_t i, const plane& pl, float tolerance) {
    const auto& pts = w.points;
    const vec3& p = pts[i].p;
    for (float c : p)
        if (c > BOGUS_RANGE || c < -BOGUS_RANGE)
            return errorKind::bogusRange;
    for (float c : p)
        if (c >= VISIBLE_EXTENT || c <= -VISIBLE_EXTENT)
            return errorKind::maxVisibleExtent;

    const float d = dot(p, pl.normal) - pl.distance;
    if (d < -tolerance || d > tolerance)
        return errorKind::pointOffPlane;

    const vec3& next = pts[i + 1 == pts.size() ? 0 : i + 1].p;
    const vec3 dir = subtract(next, p);
    if (length(dir) < MIN_EDGE_LENGTH)
        return errorKind::degenerateEdge;

    // Every other point must lie behind the plane through this edge that faces out of the
    // polygon.
    const vec3 edgeNormal = normalise(cross(pl.normal, normalise(dir)));
    const float edgeDistance = dot(p, edgeNormal) + ON_EPSILON;
    for (std::size_t j = 0; j < pts.size(); ++j) {
        if (j == i)
            continue;
        if (dot(pts[j].p, edgeNormal) > edgeDistance)
            return errorKind::nonConvex;
    }
    return errorKind::none;
}

// The map file keeps a face as three integer points: those must still span a plane.
bool integerPointsSpanPlane(const winding& w) {
    std::array<std::array<int64_t, 3>, 3> q{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = 0; k < 3; ++k)
            q[i][k] = static_cast<int16_t>(static_cast<int>(w.points[i].p[k]));
    std::array<int64_t, 3> a{};
    std::array<int64_t, 3> b{};
    for (std::size_t k = 0; k < 3; ++k) {
        a[k] = q[0][k] - q[1][k];
        b[k] = q[2][k] - q[1][k];
    }
    const int64_t x = a[1] * b[2] - a[2] * b[1];
    const int64_t y = a[2] * b[0] - a[0] * b[2];
    const int64_t z = a[0] * b[1] - a[1] * b[0];
    return x != 0 || y != 0 || z != 0;
}

// A game entity whose child brushes end up inside its block in the game's format.
bool holdsBrushChildren(const entity& e) {
    if (!e.getClass()->isGameEntity() || !e.getClass()->isClosedGroup(e))
        return false;
    for (const entity* child : e.getEntityList())
        if (child->getClass()->kind() == classKind::brush && child->getNumFaces() > 0)
            return true;
    return false;
}

void checkOne(entity& e, linkedList<errorDef>& list, const wadList& wads, float tolerance) {
    brush& b = e.getBrush();
    rebuildFaces(b);

    const int faces = b.getNumFaces();
    for (int i = 0; i < faces; ++i) {
        const face* f = b.faceAt(i);
        if (!f)
            continue;
        const auto index = static_cast<uint8_t>(i);
        if (const uint32_t kind = faceCheck(*f, tolerance); kind != errorKind::none)
            list.append(std::make_unique<errorDef>(&e, index, kind));
        if (isPlaceholderIn(wads, f->tex))
            list.append(std::make_unique<errorDef>(&e, index, errorKind::unknownTexture));
    }

    if (faces > 15) {
        const uint32_t kind = faces < 32 ? errorKind::faces16
                                         : (faces < 64 ? errorKind::faces32 : errorKind::faces64);
        list.append(std::make_unique<errorDef>(&e, WHOLE_BRUSH, kind));
    }
    if (!isConvex(b))
        list.append(std::make_unique<errorDef>(&e, WHOLE_BRUSH, errorKind::nonConvex));
    // The map compiler moves a brush entity with an origin key by its origin brush, not the key.
    // A door read from a file holds its brushes as children, so those count as its brush too.
    if (e.getKey("origin") && (faces > 0 || holdsBrushChildren(e)))
        list.append(std::make_unique<errorDef>(&e, WHOLE_BRUSH, errorKind::brushAndOrigin));
}

} // namespace

const char* errorText(uint32_t kind) {
    return kind < errorKind::count ? errorTexts[kind] : errorTexts[errorKind::none];
}

uint32_t faceCheck(const face& f, float tolerance) {
    if (!f.w)
        return errorKind::noWinding;
    const winding& w = *f.w;
    if (w.numpoints() < 3)
        return errorKind::tooFewPoints;

    for (std::size_t i = 0; i < w.points.size(); ++i)
        if (const uint32_t kind = checkPoint(w, i, f.pl, tolerance); kind != errorKind::none)
            return kind;

    if (compare(f.pl.normal, vec3{0, 0, 0}))
        return errorKind::noNormal;
    if (!integerPointsSpanPlane(w))
        return errorKind::noNormal;
    return errorKind::none;
}

bool isConvex(const brush& b) {
    for (const auto& f : b.getFaces()) {
        if (!f || !f->w)
            continue;
        for (const windingPoint& wp : f->w->points)
            for (const auto& other : b.getFaces())
                if (other && dot(wp.p, other->pl.normal) - other->pl.distance > ON_EPSILON)
                    return false;
    }
    return true;
}

void checkEntity(entity& e, linkedList<errorDef>& list, const wadList& wads, float tolerance) {
    // Depth first with an explicit stack: group nesting in a file has no bound.
    std::vector<entity*> pending{&e};
    std::vector<entity*> children;
    while (!pending.empty()) {
        entity* current = pending.back();
        pending.pop_back();
        checkOne(*current, list, wads, tolerance);
        children.clear();
        for (entity* child : current->getEntityList())
            children.push_back(child);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

std::string formatErrorLine(const errorDef& error) {
    const char* text = errorText(error.kind);
    const entity* e = error.ent;
    const entityClass* cls = e ? e->getClass() : nullptr;
    const char* className = cls ? cls->getName().c_str() : "";
    const std::string* name = e ? e->getKey("XMPentityname") : nullptr;
    std::string line = name ? formatText("%s, %s named: %s", text, className, name->c_str())
                            : formatText("%s, Unnamed %s", text, className);
    if (error.faceIndex != WHOLE_BRUSH)
        line += formatText(", face %u", static_cast<unsigned>(error.faceIndex));
    return line;
}
