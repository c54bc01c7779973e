#pragma once
// The OpenGL camera: every entity of the map drawn each frame in immediate mode, with one texture
// object per texture (made on first use, remade when its pixels change), and picking by drawing
// the same scene again in selection mode. It draws into whatever context is current: the camera
// window's, or an offscreen one (offscreenContext.h) for images and tests.

#include "camera/litImage.h"
#include "camera/pos3D.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class entity;
class texture;
struct face;

// The highlight of selected objects and edited faces, and the colour of vertex markers.
constexpr std::array<float, 3> HIGHLIGHT_COLOUR{0.1f, 0.85f, 0.3f};
constexpr std::array<float, 3> MARKER_COLOUR{0.1f, 0.1f, 0.8f};

class GLpos3D : public posedCamera {
  public:
    explicit GLpos3D(mapEntity* document);
    ~GLpos3D() override;

    // With a context current: the fixed GL state, then the pose, the scene and the size. False
    // when no context is current (the window stays blank).
    bool attach(bool fullScreenWindow) override;
    // Deletes the texture objects; the context must still be current.
    void detach() override;
    bool rebuildScene() override;
    void render() override;
    bool resize(int width, int height) override;
    entity* pickObject(int x, int y, bool wholeGroupOverride, bool pointEntities) override;
    facePick pickFace(int x, int y) override;
    vertexHit pickVertex(int x, int y) override;
    void entityChanged(entity& e, bool flag) override;
    void faceChanged(face& f) override;
    void afterSelectionChange() override;
    void showSelection() override;
    void setDither(bool on) override;
    void setBackClip(int distance) override;

    bool attached() const { return ready; }
    // Texture objects made since attach, and the number alive now (tests, benchmarks).
    int texturesMade() const { return uploads; }
    std::size_t textureObjects() const { return textures.size(); }
    // The selection buffer's size in words (it grows when a pick overflows it).
    std::size_t selectionBufferSize() const { return selectBuffer.size(); }

  protected:
    void projectionChanged() override;

  private:
    // What a pick name stands for.
    struct pickTarget {
        entity* owner = nullptr;
        int faceIndex = -1;    // a face of the owner
        bool pointBox = false; // the owner's point-entity box
        vec3 vertex{0, 0, 0};  // a vertex marker when neither of the above
    };
    struct textureObject {
        unsigned int id = 0;
        std::shared_ptr<const std::vector<uint8_t>> pixels; // what it was made from
    };

    void drawScene(bool picking);
    void normalPass(entity& e, bool picking);
    void drawEntity(entity& e, bool textured, bool picking,
                    const std::unordered_set<const face*>* highlighted);
    void drawFace(entity& owner, int index, bool textured, bool picking, bool highlight);
    void drawPointBox(entity& e, bool picking);
    void drawVertexMarkers(entity& e, bool picking);
    void applyRenderMode();
    bool bindTexture(texture* tex);
    void bindLitImage(const litImage& image);
    void dropLitImages();
    unsigned int nextName(const pickTarget& target, bool picking);
    // The name under (x, y), or none.
    const pickTarget* pick(int x, int y);
    void loadProjection(const mat4* region);

    bool ready = false;
    int uploads = 0;
    std::unordered_map<const texture*, textureObject> textures;
    // One texture object per lit image, made on first use; all go when the scene is rebuilt (the
    // lighting commands rebuild it after the images changed).
    std::unordered_map<const litImage*, unsigned int> litTextures;
    std::vector<pickTarget> names;
    std::vector<unsigned int> selectBuffer;
};
