/*
 * Keeps lit images by entity identity and face index and discards them when the document moves on.
 * The constructor subscribes `follow`, which drops the images of removed and changed entities
 * through dropSubtree and then calls onChange once. put stays silent, so whoever stores images in
 * bulk notifies afterwards.
 */
#include "camera/lightingStore.h"

lightingStore::lightingStore(mapEntity& document) {
    subscription = document.subscribe([this](const documentChange& c) { follow(c); });
}

const litImage* lightingStore::find(entityId owner, int faceIndex) const {
    const auto it = images.find({owner, faceIndex});
    return it == images.end() ? nullptr : it->second.get();
}

const litImage* lightingStore::find(const face& f) const {
    // The empty test comes first to spare the index search when nothing is lit.
    if (images.empty() || !f.owner || !f.owner->getEntity())
        return nullptr;
    return find(f.owner->getEntity()->identity(), f.owner->indexOfFace(&f));
}

litImageLookup lightingStore::lookup() const {
    return [this](entityId owner, int faceIndex) { return find(owner, faceIndex); };
}

void lightingStore::put(entityId owner, int faceIndex, litImage image) {
    images[{owner, faceIndex}] = std::make_unique<litImage>(std::move(image));
}

void lightingStore::dropSubtree(const entity& e) {
    for (int i = 0; i < e.getNumFaces(); ++i)
        images.erase({e.identity(), i});
    for (const entity* child : e.getEntityList())
        dropSubtree(*child);
}

void lightingStore::freeLightmaps(const entity& e) {
    if (images.empty())
        return;
    dropSubtree(e);
    if (onChange)
        onChange();
}

void lightingStore::clear() {
    images.clear();
    if (onChange)
        onChange();
}

void lightingStore::follow(const documentChange& change) {
    // Closing empties the store without calling onChange.
    if (change.closing()) {
        images.clear();
        return;
    }
    if (images.empty() || !change.entitiesChanged())
        return;
    // A face's index may name another face once its brush changed, and its lightmap shows light
    // of a place it has left: the changed entity's faces go back to their texture.
    for (const entity* e : change.removed)
        dropSubtree(*e);
    for (const auto& r : change.changed) {
        // Before and after may be the same entity; the comparison avoids walking its subtree
        // twice.
        if (r.before && r.before != r.after)
            dropSubtree(*r.before);
        if (r.after)
            dropSubtree(*r.after);
    }
    if (onChange)
        onChange();
}
