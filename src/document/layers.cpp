#include "document/layers.h"

#include "document/edit.h"
#include "document/mapEntity.h"
#include "document/treeEdit.h"

#include <memory>
#include <unordered_map>

bool isLayer(const entity& e) {
    const std::string* cls = e.getKey("classname");
    return cls && equalsIgnoringCase(*cls, "layer");
}

entity* insertLayer(mapEntity& document) {
    auto layer = std::make_unique<entity>();
    layer->setKey("classname", "layer");
    layer->setKey("XMPstate", "0");
    layer->setKey("XMPcolourr", "0.8");
    layer->setKey("XMPcolourg", "0.1");
    layer->setKey("XMPcolourb", "0.1");
    edit change(document, "Insert layer");
    entity* added = change.addTo(document, std::move(layer));
    added->resolveClasses(*document.getClassList());
    change.commit();
    return added;
}

bool moveSelectionToCurrentLayer(mapEntity& document) {
    if (document.selectionCount() == 0 || !document.getCurrentLayer())
        return false;
    edit change(document, "Move to layer");
    entity* layer = document.getCurrentLayer();

    // What is already in the layer stays where it is, and a selected entity that holds the
    // current layer cannot go into it. The rest leave their lists and are appended to the layer
    // in the order of the selection, each as a copy that keeps its identity.
    const std::vector<entity*> selected = document.getSelection().items();
    std::vector<entity*> moving;
    for (entity* e : selected)
        if (e && !layer->isInSubtree(e) && !e->isInSubtree(layer) && e->parentEntity())
            moving.push_back(e);
    std::vector<std::unique_ptr<entity>> copies;
    copies.reserve(moving.size());
    for (const entity* e : moving)
        copies.push_back(e->copyForEdit());
    change.remove(moving);
    std::unordered_map<const entity*, entity*> movedTo;
    for (std::size_t i = 0; i < moving.size(); ++i) {
        entity* placed = change.addTo(*layer, std::move(copies[i]));
        placed->resolveClasses(*document.getClassList());
        movedTo[moving[i]] = placed;
    }
    entityArray& selection = document.getSelection();
    selection.clear();
    for (entity* e : selected) {
        const auto it = movedTo.find(e);
        selection.add(it != movedTo.end() ? it->second : e);
    }
    change.commit();
    return true;
}
