// The document operations that record undo steps (declared in mapEntity.h and undoRecording.h).

#include "document/undoRecording.h"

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
                                       const std::vector<entity*>& entities) {
    const topEntities tops = findTops(document, entities);
    undoTool& undo = document.getUndo();
    std::unordered_map<const entity*, entity*> copyOf;
    for (auto& [parent, group] : byParent(tops.tops)) {
        std::vector<indexedEntity> taken = takeChildren(*parent, group);
        for (indexedEntity& t : taken) {
            entity* original = t.e.get();
            entity* copy = parent->getEntityList().append(original->copy());
            copyOf[original] = copy;
            undo.recordRemoved(step, std::move(t.e), {parent, parent->serialNumber(), t.index});
            undo.recordAdded(step, copy);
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
                 const std::vector<entity*>& entities) {
    const topEntities tops = findTops(document, entities);
    dropFromSelectionAndMarks(document, tops);
    undoTool& undo = document.getUndo();
    for (auto& [parent, group] : byParent(tops.tops)) {
        std::vector<indexedEntity> taken = takeChildren(*parent, group);
        for (indexedEntity& t : taken)
            undo.recordRemoved(step, std::move(t.e), {parent, parent->serialNumber(), t.index});
    }
    repairCurrentLayer(document);
}

// ---- mapEntity ---------------------------------------------------------------------------------

entity* mapEntity::prepareModify(entity* e) {
    if (!e || e == this || !isInSubtree(e))
        return nullptr;
    const undoTool::stepIndex step = undo->beginStep(true);
    setModified();
    return replaceWithCopies(*this, step, {e}).front();
}

undoTool::stepIndex mapEntity::prepareModifySelection() {
    const undoTool::stepIndex step = undo->beginStep(true);
    setModified();
    replaceWithCopies(*this, step, selection.items());
    return step;
}

undoTool::stepIndex mapEntity::prepareModifyMarked() {
    const undoTool::stepIndex step = undo->beginStep(true);
    setModified();
    std::vector<entity*> owners;
    std::unordered_set<const entity*> seen;
    for (const markedVertex& v : markedVertices)
        if (v.owner && seen.insert(v.owner).second)
            owners.push_back(v.owner);
    replaceWithCopies(*this, step, owners);
    return step;
}

void mapEntity::recordAddition(entity* e) {
    if (!e || e == this || !isInSubtree(e))
        return;
    const undoTool::stepIndex step = undo->beginStep(true);
    setModified();
    undo->recordAdded(step, e);
}

void mapEntity::recordAdditionOfSelection() {
    std::vector<entity*> added;
    for (entity* e : selection.items())
        if (e && e != this && isInSubtree(e))
            added.push_back(e);
    if (added.empty())
        return;
    const undoTool::stepIndex step = undo->beginStep(true);
    setModified();
    for (entity* e : added)
        undo->recordAdded(step, e);
}

void mapEntity::recordDeletion(entity* e) {
    recordDeletions({e});
}

void mapEntity::recordDeletions(const std::vector<entity*>& entities) {
    bool any = false;
    for (const entity* e : entities)
        any = any || (e && e != this && isInSubtree(e));
    if (!any)
        return;
    const undoTool::stepIndex step = undo->beginStep(true);
    setModified();
    takeOutInto(*this, step, entities);
}

void mapEntity::recordDeletionOfSelection() {
    const std::vector<entity*> selected = selection.items();
    recordDeletions(selected);
    selection.clear();
}

bool mapEntity::undoStep() {
    if (!undo->undo(*this))
        return false;
    setModified();
    return true;
}

bool mapEntity::redoStep() {
    if (!undo->redo(*this))
        return false;
    setModified();
    return true;
}
