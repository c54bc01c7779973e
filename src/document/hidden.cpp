/*
 * Hides entities by changing their class name and keeping the old one in a second key, so the
 * state lives in the keys themselves. Both directions gather their targets first, then open one
 * edit, rewrite the copies it hands back and commit.
 */
#include "document/hidden.h"

#include "document/edit.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "document/undoRecording.h"
#include "platform/userPrompts.h"

namespace {

bool isHiddenByName(const entity& e) {
    const std::string* name = e.getKey("classname");
    return name && equalsIgnoringCase(*name, "hidden");
}

void collectHidden(entity& e, std::vector<entity*>& out) {
    // The name alone is not enough: an entity whose class reports it visible, or that has no
    // class, is passed over, though its children are still searched.
    if (isHiddenByName(e) && e.getClass() && !e.getClass()->isVisible(e))
        out.push_back(&e);
    for (entity* child : e.getEntityList())
        collectHidden(*child, out);
}

void removeKey(entity& e, std::string_view name) {
    // Runs from the end, since a removal moves later keys down: taking out key 2 of 4 puts key 3
    // at 2, already checked.
    for (int i = e.numKeys(); i-- > 0;)
        if (equalsIgnoringCase(e.keyName(i), name))
            e.removeKeyAt(i);
}

} // namespace

bool hideSelection(mapEntity& document) {
    if (document.selectionCount() == 0) {
        prompts().messageBox("Cannot continue", "Select one or more brushes first",
                             promptButtons::ok, promptIcon::stop);
        return false;
    }
    std::vector<entity*> targets;
    // Renaming a hidden entity again would store "hidden" as its old class, and showHidden could
    // no longer bring the real one back.
    for (entity* e : document.getSelection().items())
        if (!isHiddenByName(*e))
            targets.push_back(e);
    edit change(document, "Hide");
    if (!targets.empty()) {
        for (entity* copy : change.modify(targets)) {
            if (!copy)
                continue;
            // The key's own text, not the class it resolved to: a class the .qc does not know
            // would otherwise come back as "unknown".
            const std::string* name = copy->getKey("classname");
            copy->setKey("XMPoldclassname", name ? std::string(*name) : std::string("brush"));
            copy->setKey("classname", "hidden");
        }
    }
    document.getSelection().clear();
    change.commit();
    return true;
}

bool showHidden(mapEntity& document) {
    std::vector<entity*> hidden;
    collectHidden(document, hidden);
    if (hidden.empty())
        return false;
    edit change(document, "Show hidden");
    for (entity* copy : change.modify(hidden)) {
        if (!copy)
            continue;
        const std::string* old = copy->getKey("XMPoldclassname");
        // Copied before removeKey, because `old` points into the keys being removed.
        const std::string name = old ? *old : std::string("brush");
        removeKey(*copy, "XMPoldclassname");
        copy->setKey("classname", name);
    }
    change.commit();
    return true;
}
