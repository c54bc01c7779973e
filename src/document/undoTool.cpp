#include "document/undoTool.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/treeEdit.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Which of a few entity pointers are in the map right now. The map is walked once; after that
// the answers follow the subtrees an undo or redo moves in and out. A pointer is only ever
// followed once it has been met in the map, so a pointer to a freed entity is never followed.
class mapMembership {
  public:
    void addCandidate(const entity* e) {
        if (e)
            inMap.emplace(e, false);
    }

    void scan(const entity& root) {
        if (inMap.empty())
            return;
        mark(root, true);
    }

    // `e` is in the map and is still the entity the record was made for.
    bool holds(const entity* e, uint64_t serial) const {
        const auto it = inMap.find(e);
        return it != inMap.end() && it->second && e->serialNumber() == serial;
    }

    void subtreeLeft(const entity& e) { mark(e, false); }
    void subtreeEntered(const entity& e) { mark(e, true); }

  private:
    // Depth first without recursion: maps nest deeply enough (groups in groups) that the stack
    // should not depend on it.
    void mark(const entity& top, bool present) {
        std::vector<const entity*> pending{&top};
        while (!pending.empty()) {
            const entity* e = pending.back();
            pending.pop_back();
            if (auto it = inMap.find(e); it != inMap.end())
                it->second = present;
            for (const entity* child : e->getEntityList())
                pending.push_back(child);
        }
    }

    std::unordered_map<const entity*, bool> inMap;
};

std::size_t subtreeSize(const entity& e) {
    return e.countEntities();
}

} // namespace

treePlace placeOf(const entity& e) {
    treePlace place;
    if (const entity* parent = e.parentEntity()) {
        place.parent = parent;
        place.parentSerial = parent->serialNumber();
        const std::size_t i = parent->getEntityList().indexOf(&e);
        place.index = i == notFound ? parent->getEntityList().count() : i;
    }
    return place;
}

undoTool::undoTool(uint32_t levels) : levels(std::clamp<uint32_t>(levels, 1, MAX_LEVELS)) {}

undoTool::~undoTool() = default;

undoTool::step* undoTool::stepAt(stepIndex index) {
    if (!CINDRAL_ASSERT_TEXT(index < steps.size(), "step<numsteps"))
        return nullptr;
    return &steps[index];
}

const undoTool::step* undoTool::stepAt(stepIndex index) const {
    return index < steps.size() ? &steps[index] : nullptr;
}

undoTool::stepIndex undoTool::beginStep(bool clearRedo) {
    if (clearRedo)
        discardRedo();
    while (steps.size() >= levels)
        steps.pop_front();
    steps.emplace_back();
    return static_cast<stepIndex>(steps.size() - 1);
}

void undoTool::recordRemoved(stepIndex index, std::unique_ptr<entity> e, const treePlace& from) {
    if (!e)
        return;
    step* s = stepAt(index);
    if (!s) {
        // A step that does not exist cannot hold the entity, and dropping it would lose the
        // user's work: it goes into a step of its own.
        s = &steps[beginStep(false)];
    }
    s->removed.push_back({std::move(e), from});
}

void undoTool::recordAdded(stepIndex index, entity* e) {
    if (!e)
        return;
    if (step* s = stepAt(index))
        s->added.push_back({e, e->serialNumber()});
}

void undoTool::forgetAdded(stepIndex index, const entity* e) {
    step* s = stepAt(index);
    if (!s)
        return;
    const auto swap = std::find_if(s->swaps.begin(), s->swaps.end(),
                                   [e](const swapEntry& w) { return w.inMap == e; });
    if (swap != s->swaps.end()) {
        s->removed.push_back({std::move(swap->held), placeOf(*e)});
        s->swaps.erase(swap);
        return;
    }
    const auto it = std::find_if(s->added.begin(), s->added.end(),
                                 [e](const addedEntry& a) { return a.e == e; });
    if (it != s->added.end())
        s->added.erase(it);
}

void undoTool::recordKeys(stepIndex index, entity* e) {
    if (!e)
        return;
    if (step* s = stepAt(index))
        s->keys.push_back({e, e->serialNumber(), e->takeKeyState()});
}

void undoTool::recordSwap(stepIndex index, std::unique_ptr<entity> original, entity* copy) {
    if (!original || !copy)
        return;
    step* s = stepAt(index);
    if (!s)
        s = &steps[beginStep(false)];
    s->swaps.push_back({std::move(original), copy, copy->serialNumber()});
}

void undoTool::discardRedo() {
    redoRemove.clear();
    redoAdd.clear();
    redoKeys.clear();
    redoSwaps.clear();
}

bool undoTool::abandonLast(mapEntity& document) {
    if (!undo(document))
        return false;
    discardRedo();
    return true;
}

void undoTool::trim(uint32_t newLevels) {
    levels = std::clamp<uint32_t>(newLevels, 1, MAX_LEVELS);
    while (steps.size() > levels)
        steps.pop_front();
}

std::size_t undoTool::removedCount(stepIndex index) const {
    const step* s = stepAt(index);
    return s ? s->removed.size() + s->swaps.size() : 0;
}

std::size_t undoTool::addedCount(stepIndex index) const {
    const step* s = stepAt(index);
    return s ? s->added.size() + s->swaps.size() : 0;
}

std::size_t undoTool::heldEntities() const {
    std::size_t n = 0;
    for (const step& s : steps) {
        for (const removedEntry& r : s.removed)
            n += subtreeSize(*r.e);
        for (const swapEntry& w : s.swaps)
            n += subtreeSize(*w.held);
    }
    for (const removedEntry& r : redoAdd)
        n += subtreeSize(*r.e);
    for (const swapEntry& w : redoSwaps)
        n += subtreeSize(*w.held);
    return n;
}

void undoTool::forEachHeld(const std::function<void(const entity&)>& subtree,
                           const std::function<void(const entityClass*)>& keyClass) const {
    for (const step& s : steps) {
        for (const removedEntry& r : s.removed)
            subtree(*r.e);
        for (const swapEntry& w : s.swaps)
            subtree(*w.held);
        for (const keyEntry& k : s.keys)
            keyClass(k.state.cls);
    }
    for (const removedEntry& r : redoAdd)
        subtree(*r.e);
    for (const swapEntry& w : redoSwaps)
        subtree(*w.held);
    for (const keyEntry& k : redoKeys)
        keyClass(k.state.cls);
}

namespace {

// The current layer must be in the map: new entities go there. When an undo took it out, the
// first layer of the map takes its place (none: the document itself receives them).
void repairCurrentLayer(mapEntity& document, const mapMembership& members, uint64_t serial) {
    entity* layer = document.getCurrentLayer();
    if (layer && members.holds(layer, serial))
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

// Takes runs of siblings out together. `take` is called with the parent and a run of its
// children, in the order they are to leave.
class runCollector {
  public:
    entity* parent = nullptr;
    std::vector<entity*> items;

    bool empty() const { return items.empty(); }
    void clear() {
        parent = nullptr;
        items.clear();
    }
};

// Swaps every entry whose entity is in the map with the entity it holds, in place, parent by
// parent, and answers those entries: each now holds what left the map and names what came in.
// The entries whose entity is not in the map stay in `entries`.
template <typename entry>
std::vector<entry> swapInPlace(mapEntity& document, std::vector<entry>& entries,
                               mapMembership& members, undoTool::movement* moved) {
    std::vector<std::pair<entity*, std::vector<std::size_t>>> byParent;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entity* e = entries[k].inMap;
        if (!entries[k].held || !members.holds(e, entries[k].serial) || !e->parentEntity())
            continue;
        entity* parent = e->parentEntity();
        auto it = std::find_if(byParent.begin(), byParent.end(),
                               [parent](const auto& p) { return p.first == parent; });
        if (it == byParent.end())
            byParent.push_back({parent, {k}});
        else
            it->second.push_back(k);
    }
    std::vector<bool> swapped(entries.size(), false);
    for (auto& [parent, ks] : byParent) {
        std::vector<replacementOf> reps;
        std::vector<entity*> arriving;
        reps.reserve(ks.size());
        for (std::size_t k : ks) {
            arriving.push_back(entries[k].held.get());
            reps.push_back({entries[k].inMap, std::move(entries[k].held)});
        }
        std::vector<std::unique_ptr<entity>> out = replaceChildren(*parent, reps);
        for (std::size_t j = 0; j < ks.size(); ++j) {
            auto& en = entries[ks[j]];
            if (!out[j]) {
                en.held = std::move(reps[j].with);
                continue;
            }
            entity* leaving = out[j].get();
            members.subtreeLeft(*leaving);
            members.subtreeEntered(*arriving[j]);
            if (document.getCurrentLayer() == leaving)
                document.setCurrentLayer(arriving[j]);
            if (moved) {
                moved->out.push_back(leaving);
                moved->in.push_back(arriving[j]);
            }
            en.held = std::move(out[j]);
            en.inMap = arriving[j];
            en.serial = arriving[j]->serialNumber();
            swapped[ks[j]] = true;
        }
    }
    std::vector<entry> done;
    std::vector<entry> kept;
    for (std::size_t k = 0; k < entries.size(); ++k)
        (swapped[k] ? done : kept).push_back(std::move(entries[k]));
    entries = std::move(kept);
    return done;
}

} // namespace

bool undoTool::undo(mapEntity& document, movement* moved) {
    if (steps.empty())
        return false;
    discardRedo();
    step last = std::move(steps.back());
    steps.pop_back();

    // Nothing that leaves the map may stay selected or marked.
    document.getSelection().clear();
    document.markedVertices.clear();

    mapMembership members;
    members.addCandidate(&document);
    entity* const layerBefore = document.getCurrentLayer();
    const uint64_t layerSerial = layerBefore ? layerBefore->serialNumber() : 0;
    members.addCandidate(layerBefore);
    for (const addedEntry& a : last.added)
        members.addCandidate(a.e);
    for (const removedEntry& r : last.removed)
        members.addCandidate(r.from.parent);
    for (const keyEntry& k : last.keys)
        members.addCandidate(k.e);
    for (const swapEntry& w : last.swaps)
        members.addCandidate(w.inMap);
    members.scan(document);

    // Copies give their places back to their originals first: the places the rest of the step
    // recorded were taken with them in the lists, and a swap moves no other entity. A copy no
    // longer in the map leaves its original to come back into the document.
    redoSwaps = swapInPlace(document, last.swaps, members, moved);
    for (swapEntry& w : last.swaps) {
        entity* e = document.addChild(std::move(w.held));
        members.subtreeEntered(*e);
        if (moved)
            moved->in.push_back(e);
    }

    // First take out what the step put in, the last first, each with the place it had.
    runCollector run;
    auto flushTaken = [&]() {
        if (run.empty())
            return;
        std::vector<indexedEntity> taken = takeChildren(*run.parent, run.items);
        for (indexedEntity& t : taken) {
            members.subtreeLeft(*t.e);
            treePlace place{run.parent, run.parent->serialNumber(), t.index};
            redoAdd.push_back({std::move(t.e), place});
            if (moved)
                moved->out.push_back(redoAdd.back().e.get());
        }
        run.clear();
    };
    for (auto it = last.added.rbegin(); it != last.added.rend(); ++it) {
        if (!members.holds(it->e, it->serial))
            continue;
        entity* parent = it->e->parentEntity();
        if (!run.empty() && parent != run.parent) {
            flushTaken();
            // Taking that run out may have taken this entity with it: it then stays where it is,
            // out of the map inside what was taken.
            if (!members.holds(it->e, it->serial))
                continue;
        }
        if (!parent)
            continue;
        run.parent = parent;
        run.items.push_back(it->e);
    }
    flushTaken();
    repairCurrentLayer(document, members, layerSerial);

    // Then put back what the step took out, the last first, each into its place.
    entity* pendingParent = nullptr;
    std::vector<indexedEntity> pending;
    std::vector<entity*> restored;
    auto flushRestored = [&]() {
        if (pending.empty())
            return;
        std::vector<entity*> raw;
        for (const indexedEntity& p : pending)
            raw.push_back(p.e.get());
        insertChildren(*pendingParent, pending);
        for (entity* e : raw) {
            members.subtreeEntered(*e);
            restored.push_back(e);
        }
        pendingParent = nullptr;
    };
    for (auto it = last.removed.rbegin(); it != last.removed.rend(); ++it) {
        entity* parent = const_cast<entity*>(it->from.parent);
        if (!pending.empty() && parent != pendingParent)
            flushRestored();
        if (parent && members.holds(parent, it->from.parentSerial)) {
            pendingParent = parent;
            pending.push_back({std::move(it->e), it->from.index});
        } else {
            flushRestored();
            entity* e = document.addChild(std::move(it->e));
            members.subtreeEntered(*e);
            restored.push_back(e);
        }
    }
    flushRestored();
    repairCurrentLayer(document, members, layerSerial);

    // Keys changed in place get their old keys back.
    for (auto it = last.keys.rbegin(); it != last.keys.rend(); ++it) {
        if (!members.holds(it->e, it->serial))
            continue;
        it->e->swapKeyState(it->state);
        if (moved)
            moved->keys.push_back(it->e);
        redoKeys.push_back(std::move(*it));
    }

    // Redo takes them out again in the order the step took them.
    std::reverse(restored.begin(), restored.end());
    for (entity* e : restored)
        redoRemove.push_back({e, e->serialNumber()});
    if (moved)
        moved->in.insert(moved->in.end(), restored.begin(), restored.end());
    return true;
}

bool undoTool::redo(mapEntity& document, movement* moved) {
    if (!canRedo())
        return false;
    const stepIndex index = beginStep(false);
    step& s = steps[index];

    document.getSelection().clear();
    document.markedVertices.clear();

    mapMembership members;
    members.addCandidate(&document);
    entity* const layerBefore = document.getCurrentLayer();
    const uint64_t layerSerial = layerBefore ? layerBefore->serialNumber() : 0;
    members.addCandidate(layerBefore);
    for (const addedEntry& a : redoRemove)
        members.addCandidate(a.e);
    for (const removedEntry& r : redoAdd)
        members.addCandidate(r.from.parent);
    for (const keyEntry& k : redoKeys)
        members.addCandidate(k.e);
    for (const swapEntry& w : redoSwaps)
        members.addCandidate(w.inMap);
    members.scan(document);

    // Take out again what the undo put back.
    runCollector run;
    auto flushTaken = [&]() {
        if (run.empty())
            return;
        std::vector<indexedEntity> taken = takeChildren(*run.parent, run.items);
        for (indexedEntity& t : taken) {
            members.subtreeLeft(*t.e);
            treePlace place{run.parent, run.parent->serialNumber(), t.index};
            s.removed.push_back({std::move(t.e), place});
            if (moved)
                moved->out.push_back(s.removed.back().e.get());
        }
        run.clear();
    };
    for (const addedEntry& a : redoRemove) {
        if (!members.holds(a.e, a.serial))
            continue;
        entity* parent = a.e->parentEntity();
        if (!run.empty() && parent != run.parent) {
            flushTaken();
            if (!members.holds(a.e, a.serial))
                continue;
        }
        if (!parent)
            continue;
        run.parent = parent;
        run.items.push_back(a.e);
    }
    flushTaken();
    redoRemove.clear();
    repairCurrentLayer(document, members, layerSerial);

    // Put back what the undo took out, into the places it took them from.
    entity* pendingParent = nullptr;
    std::vector<indexedEntity> pending;
    std::vector<entity*> added;
    auto flushAdded = [&]() {
        if (pending.empty())
            return;
        std::vector<entity*> raw;
        for (const indexedEntity& p : pending)
            raw.push_back(p.e.get());
        insertChildren(*pendingParent, pending);
        for (entity* e : raw) {
            members.subtreeEntered(*e);
            added.push_back(e);
        }
        pendingParent = nullptr;
    };
    for (auto it = redoAdd.rbegin(); it != redoAdd.rend(); ++it) {
        entity* parent = const_cast<entity*>(it->from.parent);
        if (!pending.empty() && parent != pendingParent)
            flushAdded();
        if (parent && members.holds(parent, it->from.parentSerial)) {
            pendingParent = parent;
            pending.push_back({std::move(it->e), it->from.index});
        } else {
            flushAdded();
            entity* e = document.addChild(std::move(it->e));
            members.subtreeEntered(*e);
            added.push_back(e);
        }
    }
    flushAdded();
    redoAdd.clear();
    repairCurrentLayer(document, members, layerSerial);

    // The copies take their originals' places again.
    s.swaps = swapInPlace(document, redoSwaps, members, moved);
    redoSwaps.clear();

    for (auto it = redoKeys.rbegin(); it != redoKeys.rend(); ++it) {
        if (!members.holds(it->e, it->serial))
            continue;
        it->e->swapKeyState(it->state);
        if (moved)
            moved->keys.push_back(it->e);
        s.keys.push_back(std::move(*it));
    }
    redoKeys.clear();

    std::reverse(added.begin(), added.end());
    for (entity* e : added)
        s.added.push_back({e, e->serialNumber()});
    if (moved)
        moved->in.insert(moved->in.end(), added.begin(), added.end());
    return true;
}
