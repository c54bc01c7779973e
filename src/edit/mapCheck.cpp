#include "edit/mapCheck.h"

#include "document/brushBuild.h"
#include "document/entity.h"
#include "document/entityClass.h"
#include "document/facePoints.h"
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

    const double d = distanceTo(p, pl);
    if (d < -tolerance || d > tolerance)
        return errorKind::pointOffPlane;

    const vec3& next = pts[i + 1 == pts.size() ? 0 : i + 1].p;
    const dvec3 dir = toDouble(subtract(next, p));
    if (length(dir) < MIN_EDGE_LENGTH)
        return errorKind::degenerateEdge;

    // Every other point must lie behind the plane through this edge that faces out of the
    // polygon.
    const dvec3 edgeNormal = normalise(cross(pl.normal, normalise(dir)));
    const double edgeDistance = dot(p, edgeNormal) + ON_EPSILON;
    for (std::size_t j = 0; j < pts.size(); ++j) {
        if (j == i)
            continue;
        if (dot(pts[j].p, edgeNormal) > edgeDistance)
            return errorKind::nonConvex;
    }
    return errorKind::none;
}

// The faults of a face. Its points are judged against the face's own plane, the one its polygon
// was built from; "no normal" also against the plane its written points give, since that is the
// plane the compiler and the next read see.
uint32_t checkFace(const face& f, const winding& w, float tolerance) {
    if (w.numpoints() < 3)
        return errorKind::tooFewPoints;

    for (std::size_t i = 0; i < w.points.size(); ++i)
        if (const uint32_t kind = checkPoint(w, i, f.pl, tolerance); kind != errorKind::none)
            return kind;

    if (f.pl.normal == dvec3{0, 0, 0} || writtenFacePlane(f).normal == dvec3{0, 0, 0})
        return errorKind::noNormal;
    return errorKind::none;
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
    // The check looks and does not touch. Rebuilding the faces first would give every face the
    // plane of the first three corners of its polygon: on a short edge that plane tilts away
    // from the other corners, and it is neither the plane the face was built from nor the one it
    // is written with.
    const brush& b = e.getBrush();
    const int faces = b.getNumFaces();
    for (int i = 0; i < faces; ++i) {
        const face* f = b.faceAt(i);
        if (!f)
            continue;
        const auto index = static_cast<uint8_t>(i);
        uint32_t kind = errorKind::noWinding;
        if (f->w) {
            // Points a clip left within the point tolerance of each other are one corner.
            winding corners = *f->w;
            removeDuplicatePoints(corners);
            kind = checkFace(*f, corners, tolerance);
        }
        if (kind != errorKind::none)
            list.append(std::make_unique<errorDef>(&e, index, kind));
        if (isUnknownTexture(wads, f->tex))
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
    return f.w ? checkFace(f, *f.w, tolerance) : errorKind::noWinding;
}

bool isConvex(const brush& b) {
    for (const auto& f : b.getFaces()) {
        if (!f || !f->w)
            continue;
        for (const windingPoint& wp : f->w->points)
            for (const auto& other : b.getFaces())
                if (other && distanceTo(wp.p, other->pl) > ON_EPSILON)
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
