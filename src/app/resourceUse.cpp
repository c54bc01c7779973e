/*
 * Gathers the archives, class lists, texture owners and classes that documents refer to, then
 * answers whether a given archive or class list is among them. Documents must be held before the
 * questions are asked.
 */
#include "app/resourceUse.h"

#include "document/entity.h"
#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "textures/textureCache.h"

void resourceUse::holdArchive(const textureArchive* archive) {
    if (archive)
        archives.insert(archive);
}

void resourceUse::holdClassList(const entityClassList* list) {
    if (list)
        classLists.insert(list);
}

void resourceUse::holdTexture(const texture* t) {
    if (t && t->owner)
        textureOwners.insert(t->owner);
}

void resourceUse::holdClass(const entityClass* cls) {
    if (cls)
        classes.insert(cls);
}

void resourceUse::holdEntity(const entity& e) {
    holdClass(e.getClass());
    for (const auto& f : e.getBrush().getFaces())
        holdTexture(f->tex);
    // Recursion reaches entities at every depth below the map.
    for (const entity* child : e.getEntityList())
        holdEntity(*child);
}

void resourceUse::holdDocument(mapEntity& document) {
    for (const textureArchive* archive : document.getWads())
        holdArchive(archive);
    holdClassList(document.getClassList());
    holdEntity(document);
    // The undo history can hold entities and classes that the map itself no longer reaches, so
    // they are counted too.
    document.getUndo().forEachHeld([this](const entity& e) { holdEntity(e); },
                                   [this](const entityClass* cls) { holdClass(cls); });
}

bool resourceUse::uses(const textureArchive& archive) const {
    if (archives.count(&archive))
        return true;
    // An archive that no map lists is still used when a held face's texture belongs to it.
    const auto* cache = dynamic_cast<const textureCache*>(&archive);
    return cache && textureOwners.count(cache);
}

bool resourceUse::uses(const entityClassList& list) const {
    if (classLists.count(&list))
        return true;
    // One held class is enough to keep its whole list in use.
    for (const entityClass* cls : list.getClasses())
        if (classes.count(cls))
            return true;
    return false;
}
