#include "document/leading.h"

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
    undoTool& undo = document.getUndo();
    const undoTool::stepIndex step = undo.beginStep(true);
    document.setModified();
    entity* copy = replaceWithCopies(document, step, {target}).front();
    if (!copy)
        return target;
    std::unique_ptr<entity> inner = parent->getEntityList().remove(copy);
    undo.forgetAdded(step, copy);

    auto wrapper = std::make_unique<entity>();
    wrapper->setKey("XMPentityname", "Leading group");
    wrapper->getEntityList().append(std::move(inner));
    entity* added = parent->getEntityList().append(std::move(wrapper));
    added->resolveClasses(*document.getClassList());
    undo.recordAdded(step, added);
    return added;
}

} // namespace

entity* setLeading(mapEntity& document, entity* target, entity* currentRoot) {
    if (!target)
        target = &document;
    if (target != &document && (target->getNumFaces() > 0 || target->getEntityList().empty()))
        target = wrap(document, target);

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
