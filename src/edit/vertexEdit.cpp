/*
 * Lists the corners of brushes, keeps the set of marked vertices and moves the marked ones. A mark
 * is a position plus the entity that owns it, not a pointer into a face, so a move has to find the
 * winding points near each mark again. The marking functions walk the selected entities with
 * everything below them, take corners from brushVertices and report the change at the end. A move
 * runs inside one edit, rebuilds the brushes it touched and must pass the range, planarity and
 * convexity checks before it is committed.
 */
#include "edit/vertexEdit.h"

#include "document/brushBuild.h"
#include "document/edit.h"
#include "document/entity.h"
#include "platform/userPrompts.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

// Compares axis by axis, so the tolerance is a small cube around the point, not a sphere.
bool near(const vec3& a, const vec3& b) {
    return std::fabs(a[0] - b[0]) <= VERTEX_TOLERANCE &&
           std::fabs(a[1] - b[1]) <= VERTEX_TOLERANCE && std::fabs(a[2] - b[2]) <= VERTEX_TOLERANCE;
}

// Calls f(e) for every selected entity and everything below it, each once (an entity selected
// together with a group it lies in is visited with the group).
template <typename F> void forSelectedTrees(mapEntity& document, F&& f) {
    // This is a reference to the live selection, so f must not add or remove selected entities
    // while the walk is running.
    const std::vector<entity*>& selected = document.getSelection().items();
    std::unordered_set<const entity*> chosen(selected.begin(), selected.end());
    auto walk = [&](auto& self, entity& e) -> void {
        f(e);
        for (entity* child : e.getEntityList())
            self(self, *child);
    };
    // An entity with a selected ancestor is skipped here. If a group and its child are both
    // selected, the child is reached through the group and not a second time by itself.
    for (entity* e : selected) {
        bool inside = false;
        for (const entity* up = e->parentEntity(); up && !inside; up = up->parentEntity())
            inside = chosen.count(up) != 0;
        if (!inside)
            walk(walk, *e);
    }
}

// Exact equality of a record: the same entity and the very same position.
struct markKey {
    const entity* owner;
    vec3 p;
    bool operator==(const markKey& o) const { return owner == o.owner && p == o.p; }
};
// Equal keys must hash alike. That holds for 0 and -0 too, which compare equal and get the same
// std::hash value.
struct markHash {
    std::size_t operator()(const markKey& k) const {
        std::size_t h = std::hash<const entity*>()(k.owner);
        for (float c : k.p)
            h = h * 1000003u ^ std::hash<float>()(c);
        return h;
    }
};

// The box is emptied first so that it can shrink as well as grow when corners have moved.
void recomputeBox(brush& b) {
    b.resetBox();
    for (const auto& f : b.getFaces())
        if (f && f->w)
            for (const windingPoint& wp : f->w->points)
                b.extendBox(wp.p);
}

} // namespace

// Neighbouring faces share corners, so near points are merged and the first one met is kept: a
// cuboid has 6 x 4 = 24 winding points but yields 8 vertices. The list ends early once it holds
// MAX_BRUSH_VERTICES.
std::vector<vec3> brushVertices(const brush& b) {
    std::vector<vec3> out;
    for (const auto& f : b.getFaces()) {
        if (!f || !f->w)
            continue;
        for (const windingPoint& wp : f->w->points) {
            bool listed = false;
            for (const vec3& v : out)
                if (near(v, wp.p)) {
                    listed = true;
                    break;
                }
            if (!listed) {
                out.push_back(wp.p);
                if (out.size() == MAX_BRUSH_VERTICES)
                    return out;
            }
        }
    }
    return out;
}

bool dropDeadMarks(mapEntity& document) {
    if (document.markedVertices.empty())
        return false;
    const std::vector<entity*>& selected = document.getSelection().items();
    std::unordered_set<const entity*> chosen(selected.begin(), selected.end());
    const std::size_t before = document.markedVertices.size();
    // A mark stays while its owner or an ancestor of it is selected; one without an owner is
    // dropped. The owner is followed through its parents, so it must still exist when this runs.
    std::erase_if(document.markedVertices, [&](const markedVertex& m) {
        for (const entity* up = m.owner; up; up = up->parentEntity())
            if (chosen.count(up))
                return false;
        return true;
    });
    return document.markedVertices.size() != before;
}

void markAllVertices(mapEntity& document) {
    auto& marks = document.markedVertices;
    marks.clear();
    forSelectedTrees(document, [&](entity& e) {
        for (const vec3& p : brushVertices(e.getBrush()))
            marks.push_back({p, &e});
    });
    document.selectionChanged();
}

void invertMarkedVertices(mapEntity& document) {
    // The old marks are copied before the list is cleared, since they decide what is left out
    // below. The exact comparison works for marks taken from brushVertices, which yields the same
    // positions for an unchanged brush. Marks on entities outside the selection are not carried
    // over.
    std::unordered_set<markKey, markHash> before;
    for (const markedVertex& m : document.markedVertices)
        before.insert({m.owner, m.p});
    auto& marks = document.markedVertices;
    marks.clear();
    forSelectedTrees(document, [&](entity& e) {
        for (const vec3& p : brushVertices(e.getBrush()))
            if (!before.count({&e, p}))
                marks.push_back({p, &e});
    });
    document.selectionChanged();
}

void markVerticesInBand(mapEntity& document, int uAxis, int vAxis, float umin, float vmin,
                        float umax, float vmax, bool keep) {
    auto& marks = document.markedVertices;
    if (!keep)
        marks.clear();
    std::unordered_set<markKey, markHash> already;
    for (const markedVertex& m : marks)
        already.insert({m.owner, m.p});
    // The band includes its edges, so a vertex at exactly umax is marked, and the third axis is
    // not tested. Inserting into the set also keeps out vertices that were marked before.
    forSelectedTrees(document, [&](entity& e) {
        for (const vec3& p : brushVertices(e.getBrush()))
            if (p[uAxis] >= umin && p[uAxis] <= umax && p[vAxis] >= vmin && p[vAxis] <= vmax &&
                already.insert({&e, p}).second)
                marks.push_back({p, &e});
    });
    document.selectionChanged();
}

bool moveMarkedVertices(mapEntity& document, const vec3& delta, const planarityQuestion& ask,
                        const convexityQuestion& askConvex) {
    if (!std::isfinite(delta[0]) || !std::isfinite(delta[1]) || !std::isfinite(delta[2]))
        return false;
    bool kept = false;
    bool moved = false;
    {
        edit change(document, "Move vertices");
        change.modifyMarked();
        // The marks of each brush, in the order their entities first appear.
        std::vector<entity*> owners;
        std::unordered_map<entity*, std::vector<vec3>> marksOf;
        for (const markedVertex& m : document.markedVertices) {
            if (!m.owner)
                continue;
            auto [it, fresh] = marksOf.try_emplace(m.owner);
            if (fresh)
                owners.push_back(m.owner);
            it->second.push_back(m.p);
        }
        // With a zero delta no brush is touched, but the checks below still run and the result is
        // false.
        const bool moves = delta != vec3{0, 0, 0};
        for (entity* owner : moves ? owners : std::vector<entity*>{}) {
            brush& b = owner->getBrush();
            const std::vector<vec3>& at = marksOf[owner];
            // Every point first, then each moves once: a point moved onto a later mark must not
            // move again.
            std::vector<windingPoint*> points;
            // Collects pointers into the windings, which have to be used before the faces are
            // rebuilt or taken out. The break lists a point once even when two marks lie near it.
            for (const auto& f : b.getFaces())
                if (f && f->w)
                    for (windingPoint& wp : f->w->points)
                        for (const vec3& m : at)
                            if (near(wp.p, m)) {
                                points.push_back(&wp);
                                break;
                            }
            if (points.empty())
                continue;
            for (windingPoint* wp : points)
                wp->p = add(wp->p, delta);
            moved = true;
            rebuildFaces(b);
            // Corners moved onto each other can leave a face with fewer than 3 points. Counting
            // down keeps the indices of the faces still to be tested.
            for (int i = b.getNumFaces(); i-- > 0;)
                if (const face* f = b.faceAt(i); f->w && f->w->points.size() < 3)
                    b.takeFaceAt(i);
            recomputeBox(b);
            // A solid needs at least 4 faces, as a tetrahedron has. Returning here abandons the
            // edit, which also takes back the brushes moved earlier in the loop.
            if (b.getNumFaces() < 4) {
                prompts().messageBox("Cannot continue",
                                     "This vertex move would flatten a brush: nothing was moved",
                                     promptButtons::ok, promptIcon::stop);
                return false;
            }
        }
        // The marks follow their corners, so the same vertices can be moved again.
        if (moved)
            for (markedVertex& m : document.markedVertices)
                m.p = add(m.p, delta);
        if (!selectionWithinRange(document))
            return false;
        // The convexity question is not reached once the planarity check has been answered with
        // undo.
        kept = checkPlanarity(document, ask) && checkConvexity(document, askConvex);
        if (kept)
            change.commit();
    }
    // Runs after the block has closed the edit, so the map is already back as it was when the
    // selection and the marks are cleared.
    if (!kept) {
        document.getSelection().clear();
        document.markedVertices.clear();
        document.selectionChanged();
        return false;
    }
    return moved;
}
