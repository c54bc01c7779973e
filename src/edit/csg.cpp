#include "edit/csg.h"

#include "document/brushBuild.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/undoRecording.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace {

// A convex solid needs at least four faces; fewer survive only from a sliver the tolerance
// flattened, which is no solid at all.
constexpr int MIN_SOLID_FACES = 4;

bool boxesOverlap(const vec3& aMins, const vec3& aMaxs, const vec3& bMins, const vec3& bMaxs) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(aMins[axis] < bMaxs[axis] && bMins[axis] < aMaxs[axis]))
            return false;
    return true;
}

bool hasNormal(const plane& p) {
    return p.normal[0] != 0 || p.normal[1] != 0 || p.normal[2] != 0;
}

bool visibleAndEnabled(const entity& e) {
    const entityClass* cls = e.getClass();
    return !cls || (cls->isVisible(e) && cls->isEnabled(e));
}

bool isClosedGroup(const entity& e) {
    const entityClass* cls = e.getClass();
    return cls && cls->isClosedGroup(e);
}

void emptyBrush(brush& b) {
    b.clearFaces();
    b.resetBox();
}

// Fills `piece` with copies of `faces` (without windings) and a cap on `cap` that wears the
// texture of the source's first face, and builds it.
void buildPiece(brush& piece, const std::vector<const face*>& faces, const plane& cap,
                const face& textureSource) {
    if (faces.size() < 3)
        return;
    for (const face* f : faces) {
        std::unique_ptr<face> c = f->copyFor(&piece);
        c->w.reset();
        piece.appendFace(std::move(c));
    }
    CINDRAL_ASSERT_TEXT(piece.getNumFaces() > 2, "outside->getNumFaces()>2");
    auto capFace = std::make_unique<face>();
    capFace->name = textureSource.name;
    capFace->tex = textureSource.tex;
    capFace->xoffset = textureSource.xoffset;
    capFace->yoffset = textureSource.yoffset;
    capFace->rotation = textureSource.rotation;
    capFace->xscale = textureSource.xscale;
    capFace->yscale = textureSource.yscale;
    capFace->pl = cap;
    face* added = piece.appendFace(std::move(capFace));
    buildBrush(piece);
    if (piece.getNumFaces() < MIN_SOLID_FACES) {
        emptyBrush(piece);
        return;
    }
    // The cap has no points of its own; its winding's first three give its plane as a file's
    // points would.
    if (added && piece.indexOfFace(added) >= 0 && added->w && added->w->points.size() >= 3)
        added->points = {toDouble(added->w->points[0].p), toDouble(added->w->points[1].p),
                         toDouble(added->w->points[2].p)};
}

std::unique_ptr<entity> newPiece() {
    return std::make_unique<entity>();
}

// A piece joins its parent as a plain brush, with the class of the parent's document.
void adoptPiece(entity& parent, std::unique_ptr<entity> piece) {
    entity* p = parent.getEntityList().append(std::move(piece));
    p->setKey("classname", "brush");
}

// The pieces of `source` outside `cutter`, into `kept`. False (and `kept` empty) when the source
// is to stay as it is: nothing of it lies inside the cutter, the cutter has no usable face, or a
// piece would need too many faces (counted in the report).
bool cutPieces(const brush& source, const brush& cutter, std::vector<std::unique_ptr<entity>>& kept,
               csgReport& report) {
    std::vector<std::unique_ptr<entity>> work;
    bool fromSource = true;
    for (const auto& cf : cutter.getFaces()) {
        if (!hasNormal(cf->pl))
            continue;
        std::vector<std::unique_ptr<entity>> next;
        auto splitOne = [&](const brush& w) {
            std::unique_ptr<entity> inside = newPiece();
            std::unique_ptr<entity> outside = newPiece();
            if (splitBrush(w, cf->pl, outside->getBrush(), inside->getBrush()) ==
                splitOutcome::tooManyFaces)
                return false;
            if (inside->getNumFaces() > 0)
                next.push_back(std::move(inside));
            if (outside->getNumFaces() > 0)
                kept.push_back(std::move(outside));
            return true;
        };
        bool ok = true;
        if (fromSource) {
            ok = splitOne(source);
            fromSource = false;
        } else {
            for (const auto& w : work)
                if (!(ok = splitOne(w->getBrush())))
                    break;
        }
        if (!ok) {
            ++report.leftWhole;
            kept.clear();
            return false;
        }
        work = std::move(next);
    }
    if (fromSource || work.empty()) {
        kept.clear();
        return false;
    }
    return true;
}

void subtractInto(entity& target, const brush& cutter, csgReport& report,
                  std::vector<entity*>& emptied) {
    if (!visibleAndEnabled(target))
        return;
    std::vector<std::unique_ptr<entity>> kept;
    const brush& own = target.getBrush();
    if (target.getNumFaces() > 0 && boxesOverlap(own.mins, own.maxs, cutter.mins, cutter.maxs) &&
        cutPieces(own, cutter, kept, report)) {
        emptyBrush(target.getBrush());
        if (kept.empty())
            emptied.push_back(&target);
    }
    for (entity* child : target.getEntityList())
        subtractInto(*child, cutter, report, emptied);
    for (std::unique_ptr<entity>& piece : kept)
        adoptPiece(target, std::move(piece));
}

// ---- the Subtract command --------------------------------------------------------------------

struct cutterSet {
    std::vector<const brush*> brushes;
    vec3 mins{99999, 99999, 99999};
    vec3 maxs{-99999, -99999, -99999};
};

void addCutterBrushes(const entity& e, cutterSet& cutters) {
    if (e.getNumFaces() > 0) {
        const brush& b = e.getBrush();
        cutters.brushes.push_back(&b);
        for (int axis = 0; axis < 3; ++axis) {
            cutters.mins[axis] = std::min(cutters.mins[axis], b.mins[axis]);
            cutters.maxs[axis] = std::max(cutters.maxs[axis], b.maxs[axis]);
        }
    }
    for (const entity* child : e.getEntityList())
        addCutterBrushes(*child, cutters);
}

// Whether the cut will change the entity's own brush: the test subtractBrush cuts by, run on
// scratch pieces, so that exactly the entities it will cut are collected (and copied for undo).
// A brush whose box meets a cutter's while nothing of it lies inside stays as it is, untouched
// and uncopied.
bool ownBrushIsCut(const entity& e, const cutterSet& cutters, csgReport& report) {
    if (e.getNumFaces() == 0)
        return false;
    const brush& b = e.getBrush();
    if (!boxesOverlap(b.mins, b.maxs, cutters.mins, cutters.maxs))
        return false;
    for (const brush* c : cutters.brushes) {
        if (!boxesOverlap(b.mins, b.maxs, c->mins, c->maxs))
            continue;
        std::vector<std::unique_ptr<entity>> scratch;
        if (cutPieces(b, *c, scratch, report))
            return true;
    }
    return false;
}

bool subtreeIsCut(const entity& e, const cutterSet& cutters, csgReport& report) {
    if (!visibleAndEnabled(e))
        return false;
    if (ownBrushIsCut(e, cutters, report))
        return true;
    for (const entity* child : e.getEntityList())
        if (subtreeIsCut(*child, cutters, report))
            return true;
    return false;
}

// The entities the cut will change, each as the unit its undo copy is made of: a closed group as a
// whole, anything else on its own. The cutters are not cut, and the entities that hold cutters are
// never copied (a cutter must stay the entity that is selected), only looked into.
void collectTargets(entity& e, const cutterSet& cutters,
                    const std::unordered_set<const entity*>& cutterEntities,
                    const std::unordered_set<const entity*>& cutterAncestors,
                    std::vector<entity*>& out, csgReport& report) {
    if (!visibleAndEnabled(e) || cutterEntities.count(&e))
        return;
    if (!cutterAncestors.count(&e)) {
        if (isClosedGroup(e)) {
            if (subtreeIsCut(e, cutters, report))
                out.push_back(&e);
            return;
        }
        if (ownBrushIsCut(e, cutters, report)) {
            out.push_back(&e);
            return;
        }
    }
    for (entity* child : e.getEntityList())
        collectTargets(*child, cutters, cutterEntities, cutterAncestors, out, report);
}

// Removes what the cut emptied: entities left without faces, origin and children whose brush it
// emptied or whose children it removed. Answers whether `e` itself is to go.
bool pruneEmptied(entity& e, const std::unordered_set<const entity*>& emptied) {
    const bool hadChildren = !e.getEntityList().empty();
    std::vector<entity*> gone;
    for (entity* child : e.getEntityList())
        if (pruneEmptied(*child, emptied))
            gone.push_back(child);
    for (entity* child : gone)
        e.getEntityList().remove(child);
    if (e.getNumFaces() != 0 || e.hasOrigin() || !e.getEntityList().empty())
        return false;
    return emptied.count(&e) != 0 || hadChildren;
}

} // namespace

splitOutcome splitBrush(const brush& source, const plane& p, brush& outside, brush& inside) {
    emptyBrush(outside);
    emptyBrush(inside);
    if (source.getNumFaces() == 0)
        return splitOutcome::noFaces;
    std::vector<const face*> front;
    std::vector<const face*> back;
    for (const auto& f : source.getFaces()) {
        bool inFront = false;
        bool behind = false;
        if (f->w) {
            for (const windingPoint& wp : f->w->points) {
                const double d = distanceTo(wp.p, p);
                inFront = inFront || d > ON_EPSILON;
                behind = behind || d < -ON_EPSILON;
            }
        }
        if (inFront)
            front.push_back(f.get());
        if (behind)
            back.push_back(f.get());
    }
    // A brush wholly on one side of the plane (at most touching it) is that side as it is: no cap,
    // and no face of it is lost, however many it has.
    if (back.empty() && !front.empty()) {
        outside.copyFrom(source);
        return splitOutcome::split;
    }
    if (front.empty() && !back.empty()) {
        inside.copyFrom(source);
        return splitOutcome::split;
    }
    // A brush of 32 faces all of which reach across the plane would need a 33rd for the cap.
    if ((front.size() >= 3 && front.size() + 1 > static_cast<std::size_t>(MAXFACES)) ||
        (back.size() >= 3 && back.size() + 1 > static_cast<std::size_t>(MAXFACES)))
        return splitOutcome::tooManyFaces;
    const face& first = *source.faceAt(0);
    buildPiece(outside, front, reversed(p), first);
    buildPiece(inside, back, p, first);
    return splitOutcome::split;
}

std::vector<entity*> subtractBrush(entity& target, const brush& cutter, csgReport& report) {
    std::vector<entity*> emptied;
    subtractInto(target, cutter, report, emptied);
    return emptied;
}

void intersectEntity(const entity& a, const brush& cutter, entity& result, csgReport& report) {
    const brush& own = a.getBrush();
    if (a.getNumFaces() > 0 && boxesOverlap(own.mins, own.maxs, cutter.mins, cutter.maxs)) {
        std::unique_ptr<entity> current;
        const brush* shape = &own;
        bool whole = true;
        for (const auto& cf : cutter.getFaces()) {
            if (!hasNormal(cf->pl))
                continue;
            std::unique_ptr<entity> inside = newPiece();
            std::unique_ptr<entity> outside = newPiece();
            if (splitBrush(*shape, cf->pl, outside->getBrush(), inside->getBrush()) ==
                splitOutcome::tooManyFaces) {
                ++report.leftWhole;
                whole = false;
                break;
            }
            current = std::move(inside);
            shape = &current->getBrush();
            if (current->getNumFaces() == 0)
                break;
        }
        if (whole && shape->getNumFaces() > 0) {
            if (!current) {
                // No face of the cutter could cut: the piece is all of `a`.
                current = newPiece();
                current->getBrush().copyFrom(own);
            }
            result.getEntityList().append(std::move(current));
        }
    }
    if (isClosedGroup(a))
        for (const entity* child : a.getEntityList())
            intersectEntity(*child, cutter, result, report);
}

void makeConvex(entity& e) {
    brush& b = e.getBrush();
    rebuildFaces(b);
    std::vector<plane> cutting;
    for (int i = 0; i < b.getNumFaces(); ++i) {
        const plane& pl = b.faceAt(i)->pl;
        bool inFront = false;
        bool behind = false;
        for (int j = 0; j < b.getNumFaces(); ++j) {
            const face* other = b.faceAt(j);
            if (j == i || !other->w)
                continue;
            for (const windingPoint& wp : other->w->points) {
                const double d = distanceTo(wp.p, pl);
                inFront = inFront || d > ON_EPSILON;
                behind = behind || d < -ON_EPSILON;
            }
        }
        if (inFront && behind)
            cutting.push_back(pl);
    }
    splitByPlanes(e, cutting);
}

void splitByPlanes(entity& e, const std::vector<plane>& planes) {
    for (const plane& pl : planes) {
        std::unique_ptr<entity> behind = newPiece();
        std::unique_ptr<entity> inFront = newPiece();
        if (splitBrush(e.getBrush(), pl, inFront->getBrush(), behind->getBrush()) ==
                splitOutcome::split &&
            behind->getNumFaces() > 0 && inFront->getNumFaces() > 0) {
            adoptPiece(e, std::move(behind));
            adoptPiece(e, std::move(inFront));
            emptyBrush(e.getBrush());
            break;
        }
    }
    e.getBrush().resetBox();
    buildBrush(e.getBrush());
    for (entity* child : e.getEntityList()) {
        splitByPlanes(*child, planes);
        child->getBrush().resetBox();
        buildBrush(child->getBrush());
    }
}

void reportCsg(const csgReport& report) {
    if (report.leftWhole == 0)
        return;
    prompts().messageBox("Cannot continue",
                         formatText("Some brushes were left whole: a piece would have needed more "
                                    "than %d faces.",
                                    MAXFACES),
                         promptButtons::ok, promptIcon::information);
}

bool subtractSelection(mapEntity& document) {
    const std::vector<entity*> selected = document.getSelection().items();
    if (selected.empty())
        return false;

    // The cutters stay where they are: only the entities they overlap are copied and cut, and
    // those never include a cutter or an entity holding one.
    std::vector<entity*> cutters;
    std::unordered_set<const entity*> listed;
    for (entity* e : selected)
        if (e && e != &document && document.isInSubtree(e) && listed.insert(e).second)
            cutters.push_back(e);
    std::unordered_set<const entity*> cutterEntities;
    std::unordered_set<const entity*> cutterAncestors;
    cutterSet cutterBrushes;
    for (const entity* e : cutters) {
        for (const entity* up = e->parentEntity(); up; up = up->parentEntity())
            cutterAncestors.insert(up);
        bool below = false;
        for (const entity* up = e->parentEntity(); up && !below; up = up->parentEntity())
            below = listed.count(up) != 0;
        if (!below)
            addCutterBrushes(*e, cutterBrushes);
        cutterEntities.insert(e);
    }

    edit change(document, "Subtract");
    // A subtraction is a step even when the cutters touch nothing.
    change.step();
    csgReport report;
    std::vector<entity*> targets;
    if (!cutterBrushes.brushes.empty())
        collectTargets(document, cutterBrushes, cutterEntities, cutterAncestors, targets, report);
    const std::vector<entity*> copies = change.modify(targets);

    std::unordered_set<const entity*> emptied;
    for (const brush* c : cutterBrushes.brushes)
        for (entity* target : copies)
            if (target)
                for (entity* e : subtractBrush(*target, *c, report))
                    emptied.insert(e);

    for (entity* target : copies) {
        if (!target || !pruneEmptied(*target, emptied))
            continue;
        change.forget(target);
        if (entity* parent = target->parentEntity())
            parent->getEntityList().remove(target);
    }
    change.commit();
    reportCsg(report);
    return true;
}

bool intersectSelection(mapEntity& document) {
    if (document.selectionCount() != 2)
        return false;
    entity* first = document.selectionItem(0);
    entity* second = document.selectionItem(1);
    if (!first || !second || first == second)
        return false;
    if (first->getNumFaces() == 0 || second->getNumFaces() == 0) {
        prompts().messageBox("Cannot continue",
                             "Intersect needs two objects that have faces of their own",
                             promptButtons::ok, promptIcon::stop);
        return false;
    }

    // The common part is cut before anything leaves the map: when a piece cannot be made, the
    // command is refused and both objects stay as they are.
    auto result = std::make_unique<entity>();
    csgReport report;
    intersectEntity(*first, second->getBrush(), *result, report);
    if (report.leftWhole > 0) {
        prompts().messageBox("Cannot continue",
                             formatText("Intersect cannot be done: a piece would have needed more "
                                        "than %d faces.",
                                        MAXFACES),
                             promptButtons::ok, promptIcon::stop);
        return false;
    }

    edit change(document, "Intersect");
    // Both leave the map; the step keeps them.
    change.remove({first, second});
    document.getSelection().clear();
    if (!result->getEntityList().empty()) {
        result->setKey("XMPentityname", "CSGed father");
        entity* added = change.add(std::move(result));
        added->resolveClasses(*document.getClassList());
        document.selectOnly(added);
    }
    change.commit();
    return true;
}
