#pragma once
// The lit images of one document, keyed by the identity of the entity owning the face and the
// face's index in its brush. The store follows its document: an entity that an edit changes or
// removes (and everything below it) loses its images, so its faces show their texture again
// instead of a picture of how they were lit before; a closing document empties it.

#include "camera/litImage.h"
#include "document/mapEntity.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class lightingStore {
  public:
    explicit lightingStore(mapEntity& document);
    lightingStore(const lightingStore&) = delete;
    lightingStore& operator=(const lightingStore&) = delete;

    const litImage* find(entityId owner, int faceIndex) const;
    // The image of a face of the document, found through its brush's entity.
    const litImage* find(const face& f) const;
    // A lookup for the cameras, valid while the store lives.
    litImageLookup lookup() const;

    void put(entityId owner, int faceIndex, litImage image);
    // Drops the images of `e`'s faces and of every entity below it.
    void freeLightmaps(const entity& e);
    void clear();
    std::size_t size() const { return images.size(); }
    bool empty() const { return images.empty(); }
    // Told after the images changed (put in bulk, dropped): cameras repaint.
    std::function<void()> onChange;

  private:
    struct key {
        entityId owner;
        int faceIndex;
        bool operator==(const key&) const = default;
    };
    struct keyHash {
        std::size_t operator()(const key& k) const {
            return std::hash<uint64_t>()(k.owner * 64 + static_cast<uint64_t>(k.faceIndex));
        }
    };
    void follow(const documentChange& change);
    void dropSubtree(const entity& e);

    std::unordered_map<key, std::unique_ptr<litImage>, keyHash> images;
    documentSubscription subscription;
};
