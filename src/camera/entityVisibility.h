#pragma once
// What the cameras and the lighting ask of an entity while they walk the map: whether its class
// shows it, whether it is a closed group, whether it is selected, and the outermost closed group
// holding it (a click picks the group, not the brush inside).

#include "document/entityClass.h"
#include "document/mapEntity.h"

// An entity without a class is always shown.
inline bool visible(const entity& e) {
    const entityClass* cls = e.getClass();
    return !cls || cls->isVisible(e);
}

inline bool isClosedGroup(const entity& e) {
    const entityClass* cls = e.getClass();
    return cls && cls->isClosedGroup(e);
}

inline bool isSelected(const mapEntity& map, const entity& e) {
    return const_cast<mapEntity&>(map).getSelection().indexOf(&e) != notFound;
}

// Whether `e` or an entity above it is selected.
inline bool withinSelection(const mapEntity& map, const entity& e) {
    for (const entity* x = &e; x; x = x->parentEntity())
        if (isSelected(map, *x))
            return true;
    return false;
}

// The outermost closed group above `e` (not counting the document), or `e` itself.
inline entity* outermostGroup(entity& e) {
    entity* answer = &e;
    for (entity* x = e.parentEntity(); x && x->parentEntity(); x = x->parentEntity())
        if (isClosedGroup(*x))
            answer = x;
    return answer;
}
