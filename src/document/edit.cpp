// The edit path and the document's events: every change a user makes, and every undo and redo,
// ends here in one notification.

#include "document/edit.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/undoRecording.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace {

// Depth first without recursion: groups nest deeply enough that the stack should not depend on
// it. `pending` is the walk's stack, kept by callers that walk many subtrees.
template <typename Fn> void forSubtree(entity& top, Fn&& fn, std::vector<entity*>& pending) {
    // assign() drops whatever an earlier walk left in `pending` but keeps its memory, which is why
    // callers with many subtrees pass the same vector again. A parent is visited before its
    // children and the last child first: top with children a, b gives top, b, a. `fn` must leave
    // the entity alive, since its children are read afterwards.
    pending.assign(1, &top);
    while (!pending.empty()) {
        entity* e = pending.back();
        pending.pop_back();
        fn(*e);
        for (entity* child : e->getEntityList())
            pending.push_back(child);
    }
}

template <typename Fn> void forSubtree(entity& top, Fn&& fn) {
    std::vector<entity*> pending;
    forSubtree(top, fn, pending);
}

// An entity whose class is not resolved has no class object and does not count as a layer.
bool isLayer(const entity& e) {
    return e.getClass() && e.getClass()->kind() == classKind::layer;
}

} // namespace

// What the observers compare before and after a step: which entities are selected or own marked
// vertices, the current layer, and the layers with their keys.
struct documentState {
    // Identities rather than pointers: a copy made by modify() keeps its identity, so replacing a
    // selected entity does not count as a selection change. Order counts, so {3, 5} and {5, 3}
    // differ. A null entry is stored as 0.
    std::vector<entityId> selection;
    std::vector<std::pair<entityId, vec3>> marks;
    entityId currentLayer = 0;
    std::vector<std::pair<entityId, std::vector<std::pair<std::string, std::string>>>> layers;
    wadList wads;
    bool modified = false;

    static documentState of(const mapEntity& document) {
        documentState s;
        auto& doc = const_cast<mapEntity&>(document);
        const entityArray& selected = doc.getSelection();
        s.selection.reserve(selected.num());
        for (std::size_t i = 0; i < selected.num(); ++i)
            s.selection.push_back(selected.at(i) ? selected.at(i)->identity() : 0);
        for (const markedVertex& v : doc.markedVertices)
            s.marks.emplace_back(v.owner ? v.owner->identity() : 0, v.p);
        s.currentLayer = doc.getCurrentLayer() ? doc.getCurrentLayer()->identity() : 0;
        // Only direct children of the map are looked at for layers. Keeping them in list order,
        // each with its keys, lets one comparison find a layer that was added, removed, moved or
        // renamed.
        for (const entity* child : doc.getEntityList()) {
            if (!isLayer(*child))
                continue;
            std::vector<std::pair<std::string, std::string>> keys;
            keys.reserve(static_cast<std::size_t>(child->numKeys()));
            for (int k = 0; k < child->numKeys(); ++k)
                keys.emplace_back(child->keyName(k), child->keyValue(k));
            s.layers.emplace_back(child->identity(), std::move(keys));
        }
        s.wads = doc.getWads();
        s.modified = doc.isModified();
        return s;
    }

    // Sets the flags of `change` that differ between this state and `after`.
    void compare(const documentState& after, documentChange& change) const {
        // Each flag is or-ed with its old value, so one the caller has already set survives. The
        // sizes must be compared before std::equal, which takes no end for the second range and
        // would read past a shorter `after.marks`.
        change.selection =
            change.selection || selection != after.selection ||
            marks.size() != after.marks.size() ||
            !std::equal(marks.begin(), marks.end(), after.marks.begin(),
                        [](const auto& a, const auto& b) {
                            return a.first == b.first && a.second[0] == b.second[0] &&
                                   a.second[1] == b.second[1] && a.second[2] == b.second[2];
                        });
        change.currentLayer = change.currentLayer || currentLayer != after.currentLayer;
        change.layers = change.layers || layers != after.layers;
        // The faces are looked up again whenever the archive list changes.
        const bool wadsChanged = wads != after.wads;
        change.wads = change.wads || wadsChanged;
        change.textures = change.textures || wadsChanged;
        change.modified = change.modified || modified != after.modified;
    }
};

// Two kinds of memory: `state` holds values, which commit() compares with the map as it is then,
// while the pointers below it are what abandon() puts back once the original entities are in the
// tree again.
struct edit::snapshot {
    documentState state;
    std::vector<entity*> selection;
    std::vector<markedVertex> marks;
    entity* currentLayer = nullptr;
    std::unordered_map<entity*, entity*> copyOf; // original -> the copy this edit made
};

// ---- edit ------------------------------------------------------------------------------------

edit::edit(mapEntity& document, std::string caption)
    : doc(document), name(std::move(caption)), before(std::make_unique<snapshot>()) {
    CINDRAL_ASSERT_TEXT(!doc.notifying(), "an edit started inside a document notification");
    CINDRAL_ASSERT_TEXT(!doc.openEdit, "edits do not nest");
    // Only a free slot is taken. If the assertion above lets execution go on, the outer edit stays
    // registered, and the `doc.openEdit == this` tests in commit() and the destructor keep the
    // inner one from clearing it.
    if (!doc.openEdit)
        doc.openEdit = this;
    before->state = documentState::of(doc);
    before->selection = doc.getSelection().items();
    before->marks = doc.markedVertices;
    before->currentLayer = doc.getCurrentLayer();
}

// An edit left by an early return or an exception is rolled back here. The slot is released only
// after abandon(), so setModified() and clearModified() stay silent during the rollback.
edit::~edit() {
    if (!done)
        abandon();
    if (doc.openEdit == this)
        doc.openEdit = nullptr;
}

undoTool::stepIndex edit::step() {
    // The step is begun by the first thing recorded, so an edit that records nothing, or only
    // changes settings, adds no step to the undo store. Later calls answer the same index.
    if (!stepBegun) {
        stepAt = doc.getUndo().beginStep(true);
        stepBegun = true;
    }
    return stepAt;
}

entity* edit::modify(entity* e) {
    // The list version answers one slot per entity passed, even for one it refuses, so front() is
    // valid here and may be null.
    return modify(std::vector<entity*>{e}).front();
}

std::vector<entity*> edit::modify(const std::vector<entity*>& entities) {
    // An entity this edit already made (a copy or an addition), or one inside such an entity, is
    // changed as it stands: it is not in any undo step yet.
    std::unordered_set<const entity*> ours;
    for (const auto& r : change.changed)
        ours.insert(r.after);
    for (entity* a : change.added)
        ours.insert(a);
    // Walks up through the parents, so a child deep inside a copied group is recognised by the
    // group's copy. Copying it again would record an undo step for something that undo already
    // replaces as a whole.
    auto isOurs = [&](const entity* e) {
        for (const entity* up = e; up; up = up->parentEntity())
            if (ours.count(up))
                return true;
        return false;
    };
    std::vector<entity*> fresh;
    std::unordered_set<const entity*> keep;
    for (entity* e : entities) {
        if (!e || e == &doc || !doc.isInSubtree(e))
            continue;
        if (isOurs(e))
            keep.insert(e);
        else
            fresh.push_back(e);
    }
    std::unordered_map<const entity*, entity*> made;
    if (!fresh.empty()) {
        std::vector<documentChange::replacement> pairs;
        const std::vector<entity*> copies = replaceWithCopies(doc, step(), fresh, &pairs);
        for (std::size_t i = 0; i < fresh.size(); ++i)
            made[fresh[i]] = copies[i];
        // The pairs serve two readers: `copyOf` lets current() lead from an original to its copy,
        // and `change.changed` is what the observers are told at commit().
        for (const auto& r : pairs)
            before->copyOf[r.before] = r.after;
        change.changed.insert(change.changed.end(), pairs.begin(), pairs.end());
    }
    // The answer matches the input slot by slot. For {a, null, c}, where c is a copy this edit
    // made earlier, it is {copy of a, null, c}. Entities outside the map and the map itself also
    // give null, so callers must check.
    std::vector<entity*> out;
    out.reserve(entities.size());
    for (entity* e : entities) {
        if (const auto it = made.find(e); it != made.end())
            out.push_back(it->second);
        else
            out.push_back(keep.count(e) ? e : nullptr);
    }
    return out;
}

void edit::modifySelection() {
    modify(doc.getSelection().items());
}

void edit::modifyMarked() {
    std::vector<entity*> owners;
    // An entity with several marked vertices is listed once: three marks on one owner lead to one
    // copy.
    std::unordered_set<const entity*> seen;
    for (const markedVertex& v : doc.markedVertices)
        if (v.owner && seen.insert(v.owner).second)
            owners.push_back(v.owner);
    modify(owners);
}

entity* edit::add(std::unique_ptr<entity> e) {
    if (!e)
        return nullptr;
    // The entity goes into the tree first, because added() ignores anything that is not yet in the
    // map. `this->` is needed since the local variable hides the method of the same name.
    entity* added = doc.addChild(std::move(e));
    this->added(added);
    return added;
}

entity* edit::addTo(entity& parent, std::unique_ptr<entity> e) {
    if (!e)
        return nullptr;
    // As in add(), insertion comes before recording. With a `parent` outside the map the entity is
    // still appended, but added() finds it outside the tree and records nothing.
    entity* added = parent.getEntityList().append(std::move(e));
    this->added(added);
    return added;
}

void edit::added(entity* e) {
    if (!e || e == &doc || !doc.isInSubtree(e))
        return;
    // step() may begin the undo step here. It is passed along with the entity so that the addition
    // belongs to this edit's step, which forget() can later undo with the same index.
    doc.getUndo().recordAdded(step(), e);
    change.added.push_back(e);
}

void edit::addedSelection() {
    for (entity* e : doc.getSelection().items())
        added(e);
}

void edit::remove(const std::vector<entity*>& entities) {
    // Inside a copy or an addition of this edit nothing is recorded: undo puts back the original
    // or takes the addition away whole. Such entities are simply deleted (a top of ours is
    // forgotten first, which makes the original it replaced a removal).
    std::unordered_set<const entity*> ours;
    for (const auto& r : change.changed)
        ours.insert(r.after);
    for (entity* a : change.added)
        ours.insert(a);
    std::vector<entity*> recorded;
    std::vector<entity*> inside;
    for (entity* e : entities) {
        if (!e || e == &doc || !doc.isInSubtree(e))
            continue;
        // An entity is `inside` when it or any parent was made by this edit; the rest are
        // originals that undo must be able to bring back. Both lists are sorted out before the
        // tree is touched, while the parent links are still whole.
        bool own = false;
        for (const entity* up = e; up && !own; up = up->parentEntity())
            own = ours.count(up) != 0;
        (own ? inside : recorded).push_back(e);
    }
    for (entity* e : inside) {
        if (ours.count(e))
            forget(e);
        entityArray& selection = doc.getSelection();
        // Runs from the end because removeAt() shifts the entries behind it. Selected entities and
        // marked vertices anywhere below `e` are dropped too, before `e` leaves its list, so
        // neither list keeps pointing at them.
        for (std::size_t i = selection.num(); i-- > 0;)
            if (e->isInSubtree(selection.at(i)))
                selection.removeAt(i);
        std::erase_if(doc.markedVertices,
                      [e](const markedVertex& v) { return v.owner && e->isInSubtree(v.owner); });
        if (entity* parent = e->parentEntity())
            parent->getEntityList().remove(e);
    }
    if (recorded.empty())
        return;
    std::vector<entity*> taken;
    // The originals move into the undo step, which keeps them alive for the notification. What is
    // reported is `taken`, the entities that takeOutInto() answers, and not the list that was
    // asked for.
    takeOutInto(doc, step(), recorded, &taken);
    change.removed.insert(change.removed.end(), taken.begin(), taken.end());
    // Key edits of entities now gone are part of the removal.
    std::erase_if(keyOnly, [&](const entity* k) {
        for (const entity* t : taken)
            for (const entity* up = k; up; up = up->parentEntity())
                if (up == t)
                    return true;
        return false;
    });
}

void edit::removeSelection() {
    // A copy of the list is needed, since remove() changes the selection while it works. The
    // clear() afterwards also drops entries that remove() skipped.
    const std::vector<entity*> selected = doc.getSelection().items();
    remove(selected);
    doc.getSelection().clear();
}

void edit::forget(entity* e) {
    if (!e || !stepBegun)
        return;
    // An addition simply vanishes from the change. For a copy, the original it replaced becomes a
    // removal: with `changed` holding {A, B}, forget(B) leaves `removed` holding A. Anything else
    // is ignored and the undo step is left alone.
    if (const auto it = std::find(change.added.begin(), change.added.end(), e);
        it != change.added.end()) {
        change.added.erase(it);
    } else {
        const auto r = std::find_if(change.changed.begin(), change.changed.end(),
                                    [e](const auto& c) { return c.after == e; });
        if (r == change.changed.end())
            return;
        change.removed.push_back(r->before);
        change.changed.erase(r);
    }
    doc.getUndo().forgetAdded(stepAt, e);
    entityArray& selection = doc.getSelection();
    if (const std::size_t i = selection.indexOf(e); i != notFound)
        selection.removeAt(i);
}

void edit::changeKeys(entity* e) {
    if (!e || !doc.isInSubtree(e))
        return;
    // Keys are recorded once per entity and edit. By a second call they may already have been
    // changed, while undo needs the ones from before the first change.
    if (std::find(keyOnly.begin(), keyOnly.end(), e) != keyOnly.end())
        return;
    doc.getUndo().recordKeys(step(), e);
    keyOnly.push_back(e);
}

void edit::changeSetting(entity* e) {
    // step() is not called, so no undo step comes of this. The entry still makes changed() true,
    // and commit() reports the entity as changed in place.
    if (e && doc.isInSubtree(e))
        settings.push_back(e);
}

void edit::changeSetting() {
    // There is no entity to name here. The flag makes changed() true, so commit() sets the
    // modified flag, and compare() finds the setting itself, such as a different archive list.
    settingOfMap = true;
}

entity* edit::current(entity* e) const {
    // Only originals are keys of `copyOf`, so a copy, an addition or an untouched entity falls
    // through and is answered as it is.
    const auto it = before->copyOf.find(e);
    return it == before->copyOf.end() ? e : it->second;
}

void edit::commit() {
    if (done)
        return;
    // Set before the observers run, so a second commit() does nothing and the destructor does not
    // roll back what they have been told.
    done = true;
    if (doc.openEdit == this)
        doc.openEdit = nullptr;
    // The bit is set directly. With the slot already released, setModified() could send a
    // notification of its own; this way compare() finds the difference and it travels with the
    // rest of the change.
    if (changed())
        doc.viewFlags |= viewFlag::modified;
    // An entity taken out and one with its identity put in (moved to another list) is one entity
    // changed.
    if (!change.removed.empty() && !change.added.empty()) {
        // Pairs by identity: removed {A with 7, B with 8} and added {C with 7} become changed {A,
        // C} and removed {B}. A used entry is set to null so that it cannot be paired twice.
        std::unordered_map<entityId, entity*> cameIn;
        for (entity* e : change.added)
            cameIn.emplace(e->identity(), e);
        std::vector<entity*> removed;
        for (entity* e : change.removed) {
            const auto it = cameIn.find(e->identity());
            if (it == cameIn.end() || !it->second) {
                removed.push_back(e);
                continue;
            }
            change.changed.push_back({e, it->second});
            std::erase(change.added, it->second);
            it->second = nullptr;
        }
        change.removed = std::move(removed);
    }
    // An entity already reported through its copy, or present in both lists, is not reported a
    // second time.
    std::unordered_set<const entity*> told;
    for (const auto& c : change.changed)
        told.insert(c.after);
    for (const std::vector<entity*>* inPlace : {&keyOnly, &settings})
        for (entity* e : *inPlace)
            if (told.insert(e).second)
                change.changed.push_back({e, e});
    // The order matters: the index is brought up to date before anyone is told, so an observer
    // that calls findEntity() or resolves an entityRef gets the entities now in the map. It also
    // happens when the check below refuses the notification.
    before->state.compare(documentState::of(doc), change);
    doc.followInIndex(change);
    // An observer that edits while being told is at fault; the map stays consistent, and the
    // others are not told of a change in the middle of another one.
    if (!CINDRAL_ASSERT_TEXT(!doc.notifying(), "an edit committed inside a document notification"))
        return;
    if (!change.empty())
        doc.notifyObservers(change);
}

void edit::abandon() {
    done = true;
    if (stepBegun) {
        // The tree is restored first, because the saved pointers name the original entities, which
        // must be back in the map before they are selected, marked or made current again. The
        // index is then dropped, as a lookup during the edit may have filled it with copies.
        doc.getUndo().abandonLast(doc);
        doc.getSelection().clear();
        for (entity* e : before->selection)
            doc.getSelection().add(e);
        doc.markedVertices = before->marks;
        doc.setCurrentLayer(before->currentLayer);
        doc.invalidateIndex();
    }
    // Puts the flag back either way by writing the bit itself, so a rolled back edit notifies
    // nobody.
    if (before->state.modified)
        doc.viewFlags |= viewFlag::modified;
    else
        doc.viewFlags &= static_cast<uint8_t>(~viewFlag::modified);
}

// ---- mapEntity: events -------------------------------------------------------------------------

documentSubscription mapEntity::subscribe(documentObserver observer) {
    return events.subscribe([fn = std::move(observer)](const documentChange& change) {
        // The tree is consistent whatever an observer does; one that throws is a fault in the
        // observer, reported, and the others are still told.
        try {
            fn(change);
        } catch (const std::exception& e) {
            assertionBox(__FILE__, __LINE__, e.what());
        } catch (...) {
            assertionBox(__FILE__, __LINE__, "a document observer threw");
        }
    });
}

void mapEntity::notifyObservers(const documentChange& change) {
    events.notify(change);
}

void mapEntity::announce(const documentChange& change) {
    if (!CINDRAL_ASSERT_TEXT(!notifying(), "a document change announced inside a notification"))
        return;
    if (!change.empty())
        notifyObservers(change);
}

void mapEntity::selectionChanged() {
    // Reports only: the caller has already changed the selection. No undo step is made and the map
    // is not marked modified.
    documentChange change;
    change.selection = true;
    announce(change);
}

void mapEntity::chooseCurrentLayer(entity* layer) {
    // Choosing the layer that is already current tells nobody. A null layer is accepted, but one
    // outside the map is refused.
    if (layer == getCurrentLayer() || (layer && !isInSubtree(layer)))
        return;
    setCurrentLayer(layer);
    documentChange change;
    change.currentLayer = true;
    announce(change);
}

void mapEntity::announceClosing() {
    if (closingAnnounced)
        return;
    // Set before the observers are told, so one that causes a second call does not start another
    // round.
    closingAnnounced = true;
    documentChange change;
    change.source = documentChange::origin::closing;
    notifyObservers(change);
}

void mapEntity::setModified() {
    if (isModified())
        return;
    viewFlags |= viewFlag::modified;
    // Inside an edit the flag changes silently, because commit() compares it with the state at the
    // start and reports it then. Inside a notification no second one is started.
    if (!openEdit && !notifying()) {
        documentChange change;
        change.modified = true;
        notifyObservers(change);
    }
}

void mapEntity::clearModified() {
    if (!isModified())
        return;
    viewFlags &= static_cast<uint8_t>(~viewFlag::modified);
    if (!openEdit && !notifying()) {
        documentChange change;
        change.modified = true;
        notifyObservers(change);
    }
}

bool mapEntity::undoStep() {
    return replayStep(true);
}

bool mapEntity::redoStep() {
    return replayStep(false);
}

bool mapEntity::replayStep(bool undoing) {
    if (!CINDRAL_ASSERT_TEXT(!notifying() && !openEdit, "undo inside an edit or a notification"))
        return false;
    // Taken before the replay, as compare() needs the old selection, layers and flags. When there
    // is nothing to replay the function returns before anything is marked or told.
    const documentState was = documentState::of(*this);
    undoTool::movement moved;
    if (!(undoing ? undo->undo(*this, &moved) : undo->redo(*this, &moved)))
        return false;
    viewFlags |= viewFlag::modified;

    documentChange change;
    change.source = undoing ? documentChange::origin::undo : documentChange::origin::redo;
    // An entity that went out and one with its identity that came in are one entity changed.
    std::unordered_map<entityId, entity*> cameIn;
    // Example: `out` {A with 7, B with 8} and `in` {C with 7, D with 9} give changed {A, C},
    // removed {B} and added {D}. Pairing sets the entry to null, so the later pass over `in` adds
    // only what found no partner.
    for (entity* e : moved.in)
        cameIn.emplace(e->identity(), e);
    for (entity* e : moved.out) {
        const auto it = cameIn.find(e->identity());
        if (it != cameIn.end() && it->second) {
            change.changed.push_back({e, it->second});
            it->second = nullptr;
        } else {
            change.removed.push_back(e);
        }
    }
    for (entity* e : moved.in)
        if (const auto it = cameIn.find(e->identity()); it != cameIn.end() && it->second == e)
            change.added.push_back(e);
    for (entity* e : moved.keys)
        change.changed.push_back({e, e});
    was.compare(documentState::of(*this), change);
    followInIndex(change);
    notifyObservers(change);
    return true;
}

// ---- mapEntity: the index of identities
// ----------------------------------------------------------

void mapEntity::rebuildIndex() {
    // Clearing first gets rid of identities that have left the map. The walk starts at the map, so
    // the map's own identity is indexed too.
    index.clear();
    forSubtree(*this, [&](entity& e) { index[e.identity()] = &e; });
    indexDirty = false;
}

entity* mapEntity::findEntity(entityId id) {
    // 0 stands for no entity, as in documentState. Otherwise a stale index is rebuilt here, so its
    // cost is paid by the first lookup and not by the change that made it stale.
    if (id == 0)
        return nullptr;
    if (indexDirty)
        rebuildIndex();
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

void mapEntity::followInIndex(const documentChange& change) {
    // A stale index is rebuilt whole at the next lookup, so patching it would be wasted work.
    if (indexDirty)
        return;
    // One walk stack for the whole change: an edit of 10,000 brushes walks 20,000 subtrees.
    std::vector<entity*> pending;
    auto walk = [&](entity* top, auto&& fn) { forSubtree(*top, fn, pending); };
    auto entered = [&](entity* top) { walk(top, [&](entity& e) { index[e.identity()] = &e; }); };
    // Only entries that still name an entity of the subtree go: a copy that took the identity
    // has already replaced them.
    auto left = [&](entity* top) {
        walk(top, [&](entity& e) {
            const auto it = index.find(e.identity());
            if (it != index.end() && it->second == &e)
                index.erase(it);
        });
    };
    for (entity* e : change.removed)
        left(e);
    for (entity* e : change.added)
        entered(e);
    for (const auto& r : change.changed) {
        // Only keys or settings changed: the same object keeps its identity, so its entry still
        // holds.
        if (r.before == r.after)
            continue;
        // Say A and its copy B share identity 7: entered(B) points 7 at B, then left(A) sees that
        // 7 no longer names A and keeps the entry. Identities found only below A are erased.
        entered(r.after);
        left(r.before);
    }
}

bool mapEntity::indexIsExact() {
    if (indexDirty)
        rebuildIndex();
    // Checking each entity finds missing or wrong entries; the count finds leftovers. Five
    // entities against six entries means one entry names something no longer in the tree.
    std::size_t count = 0;
    bool exact = true;
    forSubtree(*this, [&](entity& e) {
        ++count;
        const auto it = index.find(e.identity());
        exact = exact && it != index.end() && it->second == &e;
    });
    return exact && count == index.size();
}

// ---- entityRef ---------------------------------------------------------------------------------

entityRef::entityRef(mapEntity& document, const entity* e) {
    if (!e)
        return;
    // Holds the document's anchor and an identity, not a pointer to the entity, so after a
    // committed modify() the reference resolves to the copy. Made from null it keeps an empty
    // anchor and resolves to null.
    anchor = document.anchorForRefs();
    ident = e->identity();
}

entity* entityRef::resolve() const {
    mapEntity* doc = document();
    return doc ? doc->findEntity(ident) : nullptr;
}

mapEntity* entityRef::document() const {
    // The anchor is held weakly: once it is gone lock() gives null, and resolve() answers null
    // without touching the document.
    const std::shared_ptr<documentAnchor> a = anchor.lock();
    return a ? a->document : nullptr;
}
