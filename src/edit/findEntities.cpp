/*
 * Walks the entity tree depth first, collects the entities with a key that passes the request's
 * tests, and can turn that list into the selection. findEntities starts the walk with the document
 * as parent, so the document itself is never tested. Each child that is not a layer goes through
 * entityMatches.
 */
#include "edit/findEntities.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"

namespace {

bool sameText(const std::string& a, const std::string& b, bool caseSensitive) {
    return caseSensitive ? a == b : equalsIgnoringCase(a, b);
}

bool isLayer(const entity& e) {
    return e.getClass() && e.getClass()->kind() == classKind::layer;
}

void search(entity& parent, const findRequest& request, std::vector<entity*>& found) {
    for (entity* child : parent.getEntityList()) {
        if (isLayer(*child)) {
            if (child->getClass()->isEnabled(*child))
                search(*child, request, found);
            continue;
        }
        const bool matches = entityMatches(*child, request);
        if (matches)
            found.push_back(child);
        const entityClass* cls = child->getClass();
        // Only a closed group that matched ends the descent. A matching open group is listed and
        // its matching children are listed too. Without a class, the entity's own groupState
        // decides.
        if (!matches || !(cls ? cls->isClosedGroup(*child) : child->groupState == 1))
            search(*child, request, found);
    }
}

} // namespace

uint16_t findFlagsOf(const findRequest& request) {
    // Case sensitive together with key value, for example, gives 1 | 4 = 5.
    return static_cast<uint16_t>((request.caseSensitive ? 1 : 0) | (request.useKeyName ? 2 : 0) |
                                 (request.useKeyValue ? 4 : 0));
}

bool entityMatches(const entity& e, const findRequest& request) {
    // Both tests must pass on the same key: a name found on one key and a value on another do not
    // match.
    for (int i = 0; i < e.numKeys(); ++i) {
        if (request.useKeyName && !sameText(e.keyName(i), request.keyName, request.caseSensitive))
            continue;
        if (request.useKeyValue &&
            !sameText(e.keyValue(i), request.keyValue, request.caseSensitive))
            continue;
        return true;
    }
    return false;
}

std::vector<entity*> findEntities(mapEntity& document, const findRequest& request) {
    std::vector<entity*> found;
    search(document, request, found);
    return found;
}

std::size_t selectFound(mapEntity& document, const findRequest& request) {
    const std::vector<entity*> found = findEntities(document, request);
    entityArray& selection = document.getSelection();
    selection.clear();
    for (entity* e : found)
        selection.add(e);
    document.selectionChanged();
    return found.size();
}
