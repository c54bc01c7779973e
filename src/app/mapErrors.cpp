/*
 * Turns the errors found by the map check into list entries that refer to their entities by
 * reference, and later resolves such a reference to select the entity.
 */
#include "app/mapErrors.h"

#include "document/mapEntity.h"
#include "edit/mapCheck.h"
#include "views/viewList.h"

std::vector<mapErrorEntry> checkMap(mapEntity& document, float tolerance) {
    linkedList<errorDef> errors;
    checkEntity(document, errors, document.getWads(), tolerance);
    std::vector<mapErrorEntry> out;
    out.reserve(errors.count());
    for (const errorDef* e : errors)
        out.push_back({document.refTo(e->ent), e->faceIndex, e->kind, formatErrorLine(*e)});
    return out;
}

bool gotoMapError(mapEntity& document, const mapErrorEntry& error, viewList& views) {
    // A reference into another document counts as stale and is not resolved.
    entity* e = error.ent.document() == &document ? error.ent.resolve() : nullptr;
    if (!e)
        return false;
    document.selectOnly(e);
    document.selectionChanged();
    centreViewsOnSelection(views, &document);
    return true;
}
