#include "document/entityMove.h"

#include "document/edit.h"
#include "document/mapEntity.h"

entity* dropContainer(mapEntity& document, entity* target) {
    if (!target)
        return nullptr;
    return target == &document ? document.getCurrentLayer() : target;
}

bool canMoveInto(mapEntity& document, const entity* moving, entity* target) {
    if (!moving || !target || moving == &document || !moving->parentEntity())
        return false;
    if (!document.isInSubtree(moving) || !document.isInSubtree(target))
        return false;
    entity* container = dropContainer(document, target);
    if (!container || container == moving || moving->isInSubtree(container))
        return false;
    return container != moving->parentEntity();
}

bool moveInto(mapEntity& document, entity* moving, entity* target) {
    if (!canMoveInto(document, moving, target))
        return false;
    entity* container = dropContainer(document, target);
    // Recorded as a layer move is: the entity leaves the tree into the step and a copy with its
    // identity joins the container, so undo puts the very entity back where it was.
    std::unique_ptr<entity> copy = moving->copyForEdit();
    const bool wasSelected = document.getSelection().indexOf(moving) != notFound;
    edit change(document, "Move entity");
    change.remove(moving);
    entity* placed = change.addTo(*container, std::move(copy));
    placed->resolveClasses(*document.getClassList());
    if (wasSelected)
        document.getSelection().add(placed);
    change.commit();
    return true;
}
