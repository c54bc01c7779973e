#include "document/layers.h"

#include "document/mapEntity.h"
#include "document/treeEdit.h"

#include <memory>
#include <unordered_map>

entity* insertLayer(mapEntity& document) {
    auto layer = std::make_unique<entity>();
    layer->setKey("classname", "layer");
    layer->setKey("XMPstate", "0");
    layer->setKey("XMPcolourr", "0.8");
    layer->setKey("XMPcolourg", "0.1");
    layer->setKey("XMPcolourb", "0.1");
    entity* added = document.getEntityList().append(std::move(layer));
    added->resolveClasses(*document.getClassList());
    document.recordAddition(added);
    return added;
}

bool moveSelectionToCurrentLayer(mapEntity& document) {
    if (document.selectionCount() == 0 || !document.getCurrentLayer())
        return false;
    document.prepareModifySelection();
    // After the copies were made: the current layer may have been one of them.
    entity* layer = document.getCurrentLayer();

    // Taken out per parent list in one pass each, then appended in selection order. A selected
    // entity that holds the current layer cannot go into it.
    std::vector<std::pair<entity*, std::vector<entity*>>> groups;
    std::vector<entity*> moving;
    for (entity* e : document.getSelection().items()) {
        if (!e || layer->isInSubtree(e) || e->isInSubtree(layer))
            continue;
        entity* parent = e->parentEntity();
        if (!parent)
            continue;
        moving.push_back(e);
        auto it = groups.begin();
        while (it != groups.end() && it->first != parent)
            ++it;
        if (it == groups.end())
            groups.push_back({parent, {e}});
        else
            it->second.push_back(e);
    }
    std::unordered_map<const entity*, std::unique_ptr<entity>> taken;
    for (auto& [parent, group] : groups)
        for (indexedEntity& t : takeChildren(*parent, group)) {
            const entity* key = t.e.get();
            taken.emplace(key, std::move(t.e));
        }
    // Appended in the order of the selection, not of the lists they came from.
    for (entity* e : moving)
        if (auto it = taken.find(e); it != taken.end())
            layer->getEntityList().append(std::move(it->second));
    return true;
}
