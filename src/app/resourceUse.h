#pragma once
// What still reaches the shared texture archives and class lists. A face points at a texture of
// the archive it was resolved in and an entity at a class of the list it was resolved in, long
// after its map has dropped that archive or list from its own: the undo steps, the clipboards and
// the entity bindings keep such entities. An archive or class list may be unloaded only when
// nothing named here reaches it.

#include <unordered_set>

class entity;
class entityClass;
class entityClassList;
class mapEntity;
class texture;
class textureArchive;
class textureCache;

class resourceUse {
  public:
    void holdArchive(const textureArchive* archive);
    void holdClassList(const entityClassList* list);
    // The texture's archive and the class are reached.
    void holdTexture(const texture* t);
    void holdClass(const entityClass* cls);
    // Every face and every class of the subtree.
    void holdEntity(const entity& e);
    // An open map: its archives, its class list, its tree and whatever its undo store keeps.
    void holdDocument(mapEntity& document);

    bool uses(const textureArchive& archive) const;
    bool uses(const entityClassList& list) const;

  private:
    std::unordered_set<const textureArchive*> archives;
    std::unordered_set<const textureCache*> textureOwners;
    std::unordered_set<const entityClassList*> classLists;
    std::unordered_set<const entityClass*> classes;
};
