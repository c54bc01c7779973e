// The document operations that record undo steps (declared in mapEntity.h and undoRecording.h).

#include "document/undoRecording.h"

#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/treeEdit.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// The entities of a request that are in the map, each once, and of those only the ones without
// an ancestor in the request: an entity moves with its subtree, so its descendants go with it.
struct topEntities {
    std::vector<entity*> tops;
    std::unordered_set<const entity*> topSet;

    // The top that holds `e` (itself or an ancestor), or none.
    entity* topOf(const entity* e) const {
        for (const entity* up = e; up; up = up->parentEntity())
            if (topSet.count(up))
                return const_cast<entity*>(up);
        return nullptr;
    }
};

topEntities findTops(mapEntity& document, const std::vector<entity*>& entities) {
    std::unordered_set<const entity*> listed;
    for (entity* e : entities)
        if (e && e != &document && document.isInSubtree(e))
            listed.insert(e);
    topEntities out;
    for (entity* e : entities) {
        if (!listed.count(e) || out.topSet.count(e))
            continue;
        bool below = false;
        for (const entity* up = e->parentEntity(); up && !below; up = up->parentEntity())
            below = listed.count(up) != 0;
        if (below)
            continue;
        out.tops.push_back(e);
        out.topSet.insert(e);
    }
    return out;
}

// The tops grouped by parent, parents in the order they first appear.
std::vector<std::pair<entity*, std::vector<entity*>>> byParent(const std::vector<entity*>& tops) {
    std::vector<std::pair<entity*, std::vector<entity*>>> groups;
    std::unordered_map<const entity*, std::size_t> groupOf;
    for (entity* e : tops) {
        entity* parent = e->parentEntity();
        const auto [it, inserted] = groupOf.emplace(parent, groups.size());
        if (inserted)
            groups.push_back({parent, {}});
        groups[it->second].second.push_back(e);
    }
    return groups;
}

// The entity at the same place in `copy` as `e` is below `top` (copies have the same shape).
entity* counterpart(const entity* top, entity* copy, const entity* e) {
    std::vector<std::size_t> path;
    for (const entity* up = e; up && up != top; up = up->parentEntity()) {
        const entity* parent = up->parentEntity();
        if (!parent)
            return nullptr;
        path.push_back(parent->getEntityList().indexOf(up));
    }
    entity* at = copy;
    for (auto it = path.rbegin(); it != path.rend() && at; ++it)
        at = at->getEntityList().itemAt(*it);
    return at;
}

void dropFromSelectionAndMarks(mapEntity& document, const topEntities& taken) {
    entityArray& selection = document.getSelection();
    for (std::size_t i = selection.num(); i-- > 0;)
        if (taken.topOf(selection.at(i)))
            selection.removeAt(i);
    std::erase_if(document.markedVertices,
                  [&](const markedVertex& v) { return taken.topOf(v.owner) != nullptr; });
}

} // namespace

void repairCurrentLayer(mapEntity& document) {
    entity* layer = document.getCurrentLayer();
    if (layer && document.isInSubtree(layer) && layer != &document)
        return;
    entity* replacement = nullptr;
    for (entity* child : document.getEntityList()) {
        if (child->getClass() && child->getClass()->kind() == classKind::layer) {
            replacement = child;
            break;
        }
    }
    document.setCurrentLayer(replacement);
}

std::vector<entity*> replaceWithCopies(mapEntity& document, undoTool::stepIndex step,
                                       const std::vector<entity*>& entities,
                                       std::vector<documentChange::replacement>* pairs) {
    const topEntities tops = findTops(document, entities);
    undoTool& undo = document.getUndo();
    std::unordered_map<const entity*, entity*> copyOf;
    // Each copy takes its original's place in the list: a saved map then changes only where the
    // edit was, and the step records a swap, which moves no other entity.
    for (auto& [parent, group] : byParent(tops.tops)) {
        std::vector<replacementOf> reps;
        reps.reserve(group.size());
        for (entity* original : group)
            reps.push_back({original, original->copyForEdit()});
        std::vector<entity*> made;
        made.reserve(group.size());
        for (const replacementOf& r : reps)
            made.push_back(r.with.get());
        std::vector<std::unique_ptr<entity>> originals = replaceChildren(*parent, reps);
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (!originals[i])
                continue;
            copyOf[group[i]] = made[i];
            if (pairs)
                pairs->push_back({group[i], made[i]});
            undo.recordSwap(step, std::move(originals[i]), made[i]);
        }
    }

    auto replacement = [&](entity* e) -> entity* {
        const entity* top = tops.topOf(e);
        if (!top)
            return nullptr;
        const auto it = copyOf.find(top);
        if (it == copyOf.end())
            return nullptr;
        return top == e ? it->second : counterpart(top, it->second, e);
    };

    std::vector<entity*> out;
    out.reserve(entities.size());
    for (entity* e : entities)
        out.push_back(e ? replacement(e) : nullptr);

    // The selection and the vertex marks must point into the map, at the copies.
    entityArray& selection = document.getSelection();
    std::vector<entity*> selected = selection.items();
    selection.clear();
    for (entity* e : selected) {
        entity* r = replacement(e);
        selection.add(r ? r : e);
    }
    for (markedVertex& v : document.markedVertices)
        if (entity* r = replacement(v.owner))
            v.owner = r;
    // New entities must keep going into the map: the current layer follows its copy too.
    if (entity* layer = document.getCurrentLayer())
        if (entity* r = replacement(layer))
            document.setCurrentLayer(r);
    return out;
}

void takeOutInto(mapEntity& document, undoTool::stepIndex step,
                 const std::vector<entity*>& entities, std::vector<entity*>* taken) {
    const topEntities tops = findTops(document, entities);
    dropFromSelectionAndMarks(document, tops);
    undoTool& undo = document.getUndo();
    for (auto& [parent, group] : byParent(tops.tops)) {
        std::vector<indexedEntity> takenHere = takeChildren(*parent, group);
        for (indexedEntity& t : takenHere) {
            if (taken)
                taken->push_back(t.e.get());
            undo.recordRemoved(step, std::move(t.e), {parent, parent->serialNumber(), t.index});
        }
    }
    repairCurrentLayer(document);
}

// ---- mapEntity ---------------------------------------------------------------------------------
// One-step edits for callers that change what they get back at once: each is an `edit` committed
// before the caller's change, so its notification comes first. Editing code uses `edit` itself.

entity* mapEntity::prepareModify(entity* e) {
    if (!e || e == this || !isInSubtree(e))
        return nullptr;
    edit step(*this);
    entity* copy = step.modify(e);
    step.commit();
    return copy;
}

undoTool::stepIndex mapEntity::prepareModifySelection() {
    edit e(*this);
    e.modifySelection();
    const undoTool::stepIndex index = e.step();
    e.commit();
    return index;
}

undoTool::stepIndex mapEntity::prepareModifyMarked() {
    edit e(*this);
    e.modifyMarked();
    const undoTool::stepIndex index = e.step();
    e.commit();
    return index;
}

void mapEntity::recordAddition(entity* e) {
    if (!e || e == this || !isInSubtree(e))
        return;
    edit step(*this);
    step.added(e);
    step.commit();
}

void mapEntity::recordAdditionOfSelection() {
    edit e(*this);
    e.addedSelection();
    e.commit();
}

void mapEntity::recordDeletion(entity* e) {
    recordDeletions({e});
}

void mapEntity::recordDeletions(const std::vector<entity*>& entities) {
    edit e(*this);
    e.remove(entities);
    e.commit();
}

void mapEntity::recordDeletionOfSelection() {
    edit e(*this);
    e.removeSelection();
    e.commit();
}
