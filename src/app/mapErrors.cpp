#include "app/mapErrors.h"

#include "document/bounds.h"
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
    entity* e = error.ent.document() == &document ? error.ent.resolve() : nullptr;
    if (!e)
        return false;
    document.selectOnly(e);
    document.selectionChanged();
    vec3 mins;
    vec3 maxs;
    if (entityBounds(*e, mins, maxs)) {
        const vec3 centre{(mins[0] + maxs[0]) / 2, (mins[1] + maxs[1]) / 2,
                          (mins[2] + maxs[2]) / 2};
        for (pos* v : views.viewsOf(&document))
            v->centreOn(centre);
    }
    return true;
}
