#include "document/mapEntity.h"

#include "document/entityClass.h"

std::unique_ptr<entity> makeLayer(std::string_view name) {
    auto layer = std::make_unique<entity>();
    layer->setKey("classname", "layer");
    layer->setKey("XMPentityname", name);
    layer->setKey("XMPstate", "0");
    layer->setKey("XMPcolourr", "0.8");
    layer->setKey("XMPcolourg", "0.1");
    layer->setKey("XMPcolourb", "0.1");
    return layer;
}

mapEntity::mapEntity(entityClassList* classes)
    : classList(classes ? classes : &defaultClassList()), undo(std::make_unique<undoTool>()) {
    groupState = 0;
    currentLayer = getEntityList().append(makeLayer("layer1"));
    currentLayer->resolveClasses(*classList);
    setKey("XMPentityname", "worldspawn");
}

mapEntity::~mapEntity() {
    announceClosing();
    anchor->document = nullptr;
    // The selection and marked vertices point into the tree: drop them before it goes.
    selection.clear();
    markedVertices.clear();
}

entity* mapEntity::addChild(std::unique_ptr<entity> child) {
    // An edit follows what it adds itself; anything else adding to the tree (the reader, a test)
    // makes the index of identities be rebuilt when next asked.
    if (!openEdit)
        indexDirty = true;
    entity* layer = childContainer();
    return layer->addChild(std::move(child));
}

entity* mapEntity::childContainer() { return currentLayer ? currentLayer : this; }

const std::string* mapEntity::wadValueAsRead() const {
    return wadKeyAsRead && wads == wadsAsRead ? &*wadKeyAsRead : nullptr;
}

void mapEntity::addWad(textureArchive* archive) {
    wads.push_back(archive);
    resolveTextures(wads);
}

void mapEntity::removeWad(textureArchive* archive) {
    for (auto it = wads.begin(); it != wads.end(); ++it) {
        if (*it == archive) {
            wads.erase(it);
            return;
        }
    }
}

bool mapEntity::containsWad(const textureArchive* archive) const {
    for (const textureArchive* w : wads)
        if (w == archive)
            return true;
    return false;
}
