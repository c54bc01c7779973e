#pragma once
// The document's undo store. Each step records the entities an edit took out of the map and the
// entities it put in; undo swaps them back and redo re-applies the last undo. Edits never change
// in place an entity that must come back: it is replaced in the tree by a deep copy, the copy is
// edited, and the untouched entity goes into the step.
//
// An entity comes back into the list it was taken from, at the index it had, when that parent is
// still in the map, and into the current layer only when it is not: a brush taken out of a door
// returns into the door. The store frees only what it holds outside the map. The pointers it keeps
// into the map (what a step put in, the parents to restore into) are trusted only once the
// entity has been found in the map with the same serial number, so an entity that other code has
// freed meanwhile is never touched.

#include "document/entity.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class entity;
class mapEntity;

// Where an entity stood: its parent and its index in the parent's child list.
struct treePlace {
    const entity* parent = nullptr;
    uint64_t parentSerial = 0;
    std::size_t index = 0;
};

// The place of `e` in its parent's list (no parent: an empty place).
treePlace placeOf(const entity& e);

class undoTool {
  public:
    // A step is named by its index among the steps, valid until the next step begins.
    using stepIndex = uint16_t;
    // Step indexes are 16-bit: no more steps than this are kept.
    static constexpr uint32_t MAX_LEVELS = 65535;

    // Keeps `levels` steps (at least 1, at most MAX_LEVELS).
    explicit undoTool(uint32_t levels = 30);
    ~undoTool();
    undoTool(const undoTool&) = delete;
    undoTool& operator=(const undoTool&) = delete;

    uint32_t getLevels() const { return levels; }

    // Starts a step, dropping the oldest (with the entities it holds) when `levels` are kept
    // already; with `clearRedo` the redo data goes first.
    stepIndex beginStep(bool clearRedo);
    // `e`, already taken out of the map from `from`, belongs to the step from now on.
    void recordRemoved(stepIndex step, std::unique_ptr<entity> e, const treePlace& from);
    // `e`, in the map, was put there by the step.
    void recordAdded(stepIndex step, entity* e);
    // `copy`, in the map, took the place of `original`, which the step keeps. Undo swaps them
    // back in place: a swap moves no other entity, so it mixes with the other records of a step.
    void recordSwap(stepIndex step, std::unique_ptr<entity> original, entity* copy);
    // Drops `e` from what the step put in (an entity the same operation made and deleted again).
    // A copy that is dropped makes its original a plain removal from the copy's place.
    void forgetAdded(stepIndex step, const entity* e);
    // `e`, in the map, is about to have its keys changed in place: the step keeps the keys it has
    // now, and undo swaps them back.
    void recordKeys(stepIndex step, entity* e);

    std::size_t stepCount() const { return steps.size(); }
    bool canRedo() const {
        return !redoRemove.empty() || !redoAdd.empty() || !redoKeys.empty() || !redoSwaps.empty();
    }

    // What an undo or redo moved: the tops of the subtrees put into the map and taken out of it
    // (alive, held by the store), and the entities whose keys were swapped in place.
    struct movement {
        std::vector<entity*> in;
        std::vector<entity*> out;
        std::vector<entity*> keys;
    };

    // Undoes the last step on `document`; false when there is none.
    bool undo(mapEntity& document, movement* moved = nullptr);
    // Re-applies the last undo as a new step; false when there is nothing to redo.
    bool redo(mapEntity& document, movement* moved = nullptr);
    // Undoes the last step and forgets it, leaving nothing to redo: an edit that was not
    // completed.
    bool abandonLast(mapEntity& document);

    // Keeps at most `levels` steps from now on, dropping the oldest.
    void trim(uint32_t newLevels);
    // Deletes what the last undo took out and forgets what it put back.
    void discardRedo();

    // What a step holds (tests and memory figures).
    std::size_t removedCount(stepIndex step) const;
    std::size_t addedCount(stepIndex step) const;
    // Entities held outside the map, subtrees counted.
    std::size_t heldEntities() const;
    // Everything the store holds outside the map: the top of each subtree it could put back, and
    // the class of each key state it could swap back in. Their faces and classes still point into
    // the archives and class lists they were made with, which must stay loaded while held.
    void forEachHeld(const std::function<void(const entity&)>& subtree,
                     const std::function<void(const entityClass*)>& keyClass) const;

  private:
    struct removedEntry {
        std::unique_ptr<entity> e;
        treePlace from;
    };
    struct addedEntry {
        entity* e = nullptr;
        uint64_t serial = 0;
    };
    struct keyEntry {
        entity* e = nullptr;
        uint64_t serial = 0;
        entity::keyState state; // the keys to swap in
    };
    struct swapEntry {
        std::unique_ptr<entity> held; // out of the map
        entity* inMap = nullptr;      // in its place
        uint64_t serial = 0;          // of inMap
    };
    struct step {
        std::vector<swapEntry> swaps;      // original held, copy in the map
        std::vector<removedEntry> removed; // in the order taken out
        std::vector<addedEntry> added;     // in the order put in
        std::vector<keyEntry> keys;        // in the order changed
    };

    step* stepAt(stepIndex index);
    const step* stepAt(stepIndex index) const;

    std::deque<step> steps; // oldest first
    // After an undo: what it put back, in the order redo takes them out again.
    std::vector<addedEntry> redoRemove;
    // After an undo: what it took out, in the order taken, each with the place it had.
    std::vector<removedEntry> redoAdd;
    // After an undo: the keys it swapped out, to swap in again.
    std::vector<keyEntry> redoKeys;
    // After an undo: the copies it swapped out, to swap in again.
    std::vector<swapEntry> redoSwaps;
    uint32_t levels;
};
