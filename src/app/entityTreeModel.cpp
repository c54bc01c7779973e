/*
 * Flattens a map's entity hierarchy into one vector of rows, each naming its parent by index.
 * buildEntityTree writes the root row itself and passes the root's children to a recursive
 * builder, which filters, counts and appends depth first, so a parent's row precedes those of its
 * children. One builder serves the whole recursion, so the limit applies to the tree as a whole
 * and not to each level.
 */
#include "app/entityTreeModel.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"

namespace {

// An entity without a class counts as visible, and in isEnabled as enabled.
bool isVisible(const entity& e) {
    return !e.getClass() || e.getClass()->isVisible(e);
}

bool isEnabled(const entity& e) {
    return !e.getClass() || e.getClass()->isEnabled(e);
}

// The first two bits let entities in and the last two keep them out, so filters of 0 drops
// invisible and disabled entities but keeps unnamed ones.
bool filteredOut(const entity& e, unsigned filters) {
    if (!isVisible(e) && !(filters & treeFilter::showHidden))
        return true;
    if (!isEnabled(e) && !(filters & treeFilter::showDisabled))
        return true;
    if (e.getNumFaces() > 0 && (filters & treeFilter::onlyPointEntities))
        return true;
    return !e.getKey("XMPentityname") && (filters & treeFilter::onlyNamed);
}

struct builder {
    mapEntity& map;
    unsigned filters;
    std::size_t limit;
    treeContents out;
    std::size_t shown = 0;

    void add(const entity& e, int parent) {
        if (filteredOut(e, filters))
            return;
        // Tested after the filters, so an entity they reject uses up none of the limit.
        if (shown >= limit) {
            out.leftOut += e.countEntities();
            return;
        }
        ++shown;
        // Taken before push_back, so it is the index this row gets; it stays right when the vector
        // reallocates.
        const int index = static_cast<int>(out.items.size());
        out.items.push_back({map.refTo(&e), parent, treeItemText(e), treeIconOf(e)});
        for (const entity* child : e.getEntityList())
            add(*child, index);
    }
};

} // namespace

std::string treeItemText(const entity& e) {
    const std::string* name = e.getKey("XMPentityname");
    const std::string cls = e.getClass() ? e.getClass()->getName() : std::string();
    return formatText("%s: Named: %s numfaces: %u %s %s", cls.c_str(),
                      name ? name->c_str() : "Unnamed", static_cast<unsigned>(e.getNumFaces()),
                      isVisible(e) ? "" : "(invisible)", isEnabled(e) ? "" : "(disabled)");
}

treeIcon treeIconOf(const entity& e) {
    if (!e.parentEntity() && dynamic_cast<const mapEntity*>(&e))
        return treeIcon::map;
    if (!e.getClass())
        return treeIcon::unknown;
    // Relies on the class kinds having the same numbers as treeIcon.
    return static_cast<treeIcon>(static_cast<int>(e.getClass()->kind()));
}

treeContents buildEntityTree(mapEntity& map, unsigned filters, std::size_t limit) {
    builder b{map, filters, limit, {}};
    b.out.items.reserve(std::min<std::size_t>(limit + 1, 1024));
    b.out.items.push_back({map.refTo(&map), -1, treeItemText(map), treeIcon::map});
    for (const entity* child : map.getEntityList())
        b.add(*child, 0);
    // A member is not moved implicitly on return, so without std::move the rows would be copied.
    return std::move(b.out);
}

std::string leftOutText(std::size_t leftOut) {
    if (leftOut == 0)
        return {};
    return formatText("(%zu more entities not shown)", leftOut);
}
