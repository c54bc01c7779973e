#pragma once
// Draws a retained scene with OpenGL: the polygons of every mesh group are packed into vertex
// buffer objects, one set per texture and appearance, in chunks of a bounded number of groups, and
// only the chunks whose groups changed are packed again. The fixed-function pipeline of a
// compatibility context does the rest. Draws into whatever context is current.

#include "camera/dxCamera.h"

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

class glSceneDrawer : public sceneDrawer {
  public:
    // Reads the graph's lights when packing lit colours.
    explicit glSceneDrawer(const sceneGraph& graph);
    ~glSceneDrawer() override;

    // Whether the current context offers buffer objects.
    static bool contextHasBufferObjects();

    bool ready() const override;
    void draw(const sceneGraph& graph, const sceneViewport& view) override;
    void setDither(bool on) override { dither = on; }
    void release() override;

    void meshChanged(const sceneMesh& mesh) override;
    void meshRemoved(const sceneMesh& mesh) override;
    void groupRecoloured(const sceneMesh& mesh, int group) override;
    void lightingChanged() override;

    // Chunks packed since the start, and texture objects alive (tests, benchmarks).
    int chunksPacked() const { return packs; }
    std::size_t textureObjects() const { return textures.size(); }

  private:
    // Texture (none: untextured), wire, perspective correction.
    using batchKey = std::tuple<const sceneTexture*, bool, bool>;
    struct member {
        const sceneMesh* mesh;
        int group;
    };
    struct chunk {
        batchKey key;
        std::vector<member> members;
        unsigned int buffer = 0;
        int vertices = 0;
        int litMembers = 0;
        bool dirty = true;
    };
    struct textureObject {
        unsigned int id = 0;
        std::shared_ptr<const sceneTexture> texture; // keeps the pixels the object was made from
    };

    void add(const sceneMesh& mesh, int group);
    void remove(const meshGroup& g);
    void pack(chunk& c);
    unsigned int textureFor(const std::shared_ptr<const sceneTexture>& tex);

    const sceneGraph& graph;
    std::vector<std::unique_ptr<chunk>> chunks;
    std::map<batchKey, std::vector<int>> byKey;
    std::unordered_map<const sceneTexture*, textureObject> textures;
    int packs = 0;
    bool dither = false;
    bool made = false; // GL objects exist in the current context
};
