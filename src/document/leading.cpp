/*
 * Chooses the root for the views in a fixed order: a lone target is wrapped, the old root steps
 * down, the new one is raised if its class agrees, and the selection is cleared. Only the wrapping
 * goes through an edit; the group states are set directly.
 */
#include "document/leading.h"

#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/undoRecording.h"

#include <memory>

namespace {

// Wraps `target` in a "Leading group" where it stood; answers the wrapper. The step keeps the
// target itself, and the wrapper holds its copy.
entity* wrap(mapEntity& document, entity* target) {
    entity* parent = target->parentEntity();
    if (!parent || !document.isInSubtree(target))
        return target;
    edit change(document, "Set as leading");
    entity* copy = change.modify(target);
    if (!copy)
        return target;
    change.forget(copy);
    std::unique_ptr<entity> inner = parent->getEntityList().remove(copy);

    auto wrapper = std::make_unique<entity>();
    wrapper->setKey("XMPentityname", "Leading group");
    wrapper->getEntityList().append(std::move(inner));
    entity* added = change.addTo(*parent, std::move(wrapper));
    // setLeading asks the wrapper for its class next, and without one its group state would not
    // reach 2.
    added->resolveClasses(*document.getClassList());
    change.commit();
    return added;
}

} // namespace

entity* setLeading(mapEntity& document, entity* target, entity* currentRoot) {
    if (!target)
        target = &document;
    if (target != &document && (target->getNumFaces() > 0 || target->getEntityList().empty()))
        target = wrap(document, target);

    // Done before the test below, so that a target which is already the root drops to 1 and can be
    // raised to 2 again.
    if (currentRoot && currentRoot->groupState == 2)
        currentRoot->groupState = 1;
    if (target->getClass() && target->getClass()->isClosedGroup(*target))
        target->groupState = 2;
    document.getSelection().clear();
    return target;
}

entity* backToMap(mapEntity& document, entity* currentRoot) {
    return setLeading(document, &document, currentRoot);
}
