#pragma once
// A long-lived hold on an entity of a document: its identity and its document. Windows, tools and
// dialogs keep one of these instead of an `entity*` and resolve it when they act, because an edit
// replaces an entity by a copy and the undo store later frees the original. A reference to an
// entity that is gone (deleted, undone away, its map closed) resolves to nothing.

#include "document/entity.h"

#include <memory>

class mapEntity;

// Lives as long as its document; references watch it through a weak pointer.
struct documentAnchor {
    mapEntity* document = nullptr;
};

class entityRef {
  public:
    entityRef() = default;
    // A reference to `e` in `document`; an empty one when `e` is none.
    entityRef(mapEntity& document, const entity* e);

    // The entity with this identity now in the map, or none.
    entity* resolve() const;
    // The document, or none once it has closed.
    mapEntity* document() const;

    entityId id() const { return ident; }
    bool empty() const { return ident == 0; }
    void reset() {
        anchor.reset();
        ident = 0;
    }
    bool operator==(const entityRef& other) const {
        return ident == other.ident && !anchor.owner_before(other.anchor) &&
               !other.anchor.owner_before(anchor);
    }

  private:
    std::weak_ptr<documentAnchor> anchor;
    entityId ident = 0;
};
