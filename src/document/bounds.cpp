/*
 * Walks an entity tree depth first and widens one shared box by whatever each entity occupies. The
 * box starts inside out, so the first extent replaces it on each axis, and a separate flag records
 * whether anything was added.
 */
#include "document/bounds.h"

#include "document/entity.h"
#include "document/entityClass.h"
#include "document/builtinClasses.h"

#include <algorithm>

namespace {

void extend(vec3& mins, vec3& maxs, const vec3& lo, const vec3& hi) {
    for (int axis = 0; axis < 3; ++axis) {
        mins[axis] = std::min(mins[axis], lo[axis]);
        maxs[axis] = std::max(maxs[axis], hi[axis]);
    }
}

void collect(const entity& e, vec3& mins, vec3& maxs, bool& any) {
    const entityClass* cls = e.getClass();
    // Faces win over the class: the class box is tried only for an entity without faces, and a
    // null class merely skips that entity, not its children.
    if (e.getNumFaces() > 0) {
        extend(mins, maxs, e.getBrush().mins, e.getBrush().maxs);
        any = true;
    } else if (cls && e.hasOrigin()) {
        vec3 lo;
        vec3 hi;
        // Embedded maps keep their extent in keys; an instance is as big as its placed template.
        if (dynamic_cast<const embedEntityClass*>(cls)) {
            lo = cls->brushMins(e);
            hi = cls->brushMaxs(e);
        } else if (cls->kind() == classKind::templateInstance) {
            lo = cls->boxMins(e, true);
            hi = cls->boxMaxs(e, true);
        } else {
            // With origin 64 and a class range of -16 to 16, the axis spans 48 to 80.
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = e.origin[axis] + static_cast<float>(cls->min(axis));
                hi[axis] = e.origin[axis] + static_cast<float>(cls->max(axis));
            }
        }
        extend(mins, maxs, lo, hi);
        any = true;
    }
    for (const entity* child : e.getEntityList())
        collect(*child, mins, maxs, any);
}

} // namespace

bool entityBounds(const entity& e, vec3& mins, vec3& maxs) {
    mins = {99999, 99999, 99999};
    maxs = {-99999, -99999, -99999};
    bool any = false;
    collect(e, mins, maxs, any);
    // On false the outputs still hold the inside-out start values, so callers must test the result
    // first.
    return any;
}
