#pragma once
// What a document tells its windows, tools and cameras: one notification per completed edit step
// (and again for each undo and redo), sent after the tree is consistent again. Nobody repaints by
// hand after an edit; they listen.

#include <cstdint>
#include <vector>

class entity;

// What one step changed. Entities are the tops of the subtrees that moved: the children of an
// added or removed entity came and went with it.
struct documentChange {
    enum class origin : uint8_t { edit, undo, redo, closing };
    origin source = origin::edit;

    // Now in the map.
    std::vector<entity*> added;
    // Out of the map. They are alive while the notification runs (the undo store holds them) and
    // may be freed at any time after: never keep one.
    std::vector<entity*> removed;
    // One entity of the map changed. `before` and `after` share an identity; `before` is out of
    // the map (as for `removed`) unless only keys changed, when both are the same object.
    struct replacement {
        entity* before = nullptr;
        entity* after = nullptr;
    };
    std::vector<replacement> changed;

    bool selection = false;    // which entities are selected, or the marked vertices
    bool currentLayer = false; // which layer receives new entities
    bool layers = false;       // the layers: which there are, their order, names and flags
    bool modified = false;     // the modified flag went on or off
    bool wads = false;         // the archive list: which archives, in which order
    bool textures = false;     // the faces' textures were looked up again by name

    bool closing() const { return source == origin::closing; }
    bool entitiesChanged() const { return !added.empty() || !removed.empty() || !changed.empty(); }
    bool empty() const {
        return !entitiesChanged() && !selection && !currentLayer && !layers && !modified && !wads &&
               !textures && !closing();
    }
};
