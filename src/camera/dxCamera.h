#pragma once
// The retained 3D camera, the editor's default: the map kept as a scene (scene.h) of one mesh per
// face, a box per point entity, optional point lights for light entities and vertex markers in
// touch-up mode, all hanging from one world frame, changed piece by piece as the document's
// events arrive. A drawer (camera/gl) draws the scene; picking is a ray cast through it.
//
// The camera's pose lives in three frames: `camerax` (position, and the yaw of "Like Quake"
// movement), `cameray` under it (pitch) and `cameraz` under that (roll; the view looks through
// it). The pose of posedCamera follows them, so the projection is shared with the OpenGL camera.
//
// Nodes are keyed by entity identity and face index; nothing is stored in the map's objects.

#include "camera/litImage.h"
#include "camera/pos3D.h"
#include "camera/scene.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class texture;

// Draws a scene. It hears every change of the scene it is given (sceneListener) and keeps what
// it needs to draw it again quickly.
class sceneDrawer : public sceneListener {
  public:
    // Whether drawing is possible (a context with buffer objects is current).
    virtual bool ready() const = 0;
    virtual void draw(const sceneGraph& graph, const sceneViewport& view) = 0;
    virtual void setDither(bool) {}
    // Everything made in the context is freed; the context must be current.
    virtual void release() {}
};

// The selection colour, the vertex marker colour and the colour of an entity without a class.
constexpr colour3 SELECTION_COLOUR{0.1f, 0.85f, 0.3f};
constexpr colour3 VERTEX_MARKER_COLOUR{0.1f, 0.1f, 0.8f};
constexpr std::array<uint8_t, 3> CLASSLESS_ENTITY_COLOUR{10, 50, 200};

// Light bits.
namespace lightBit {
constexpr uint8_t whiteAmbient = 1;
constexpr uint8_t dimAmbient = 2;
constexpr uint8_t headLamp = 4;
constexpr uint8_t entityLights = 8;
constexpr uint8_t noAmbient = 16;
} // namespace lightBit

// The draw flag that turns entity lights on.
constexpr uint32_t DRAW_LIGHTS = 4;
// The draw flag that keeps the entities' display flags from overriding the render mode.
constexpr uint32_t IGNORE_DISPLAY_FLAGS = 8;

class DXpos3D : public posedCamera {
  public:
    explicit DXpos3D(mapEntity* document);
    ~DXpos3D() override;

    // Set before attach; without one the scene is kept and picked but nothing is drawn.
    std::unique_ptr<sceneDrawer> drawer;
    // The renderer is hardware (the camera then starts with white ambient light); set before
    // attach.
    bool hardwareDevice = false;

    bool attach(bool fullScreenWindow) override;
    void detach() override;
    bool rebuildScene() override;
    void render() override;
    void releaseScene() override;
    bool resize(int width, int height) override;
    void lookAt(const vec3& point, int keptAxis) override;
    void setPosition(const vec3& point) override;
    void placeAt(float x, float y, float z, float yaw) override;
    entity* pickObject(int x, int y, bool wholeGroupOverride, bool pointEntities) override;
    facePick pickFace(int x, int y) override;
    vertexHit pickVertex(int x, int y) override;
    uint32_t drawFlags() const override;
    void setLightFlags(uint8_t bits) override;
    uint8_t getLightFlags() const override { return lightBits; }
    void entityChanged(entity& e, bool flag) override;
    void faceChanged(face& f) override;
    void entityRemoved(entity& e) override;
    void beforeSelectionChange() override;
    void afterSelectionChange() override;
    void showSelection() override;
    void move(int yaw, int pitch, int roll, int strafe, int rise, int back) override;
    void setDither(bool on) override;
    void setBackClip(int distance) override;
    void levelCamera() override;

    // The quality word of a render mode with the current light bits.
    uint8_t renderQuality(uint8_t mode) const;
    bool attached() const { return isAttached; }
    const sceneGraph& graph() const { return world; }
    sceneViewport viewport() const;
    // One sorted line per mesh and light of the scene (tests compare an updated scene with a
    // rebuilt one).
    std::vector<std::string> describeScene() const;

    // The frames, made with the camera; `wrappedWorld` between rebuildScene and releaseScene.
    sceneFrame* scene = nullptr;
    sceneFrame* camerax = nullptr;
    sceneFrame* cameray = nullptr;
    sceneFrame* cameraz = nullptr;
    sceneFrame* wrappedWorld = nullptr;
    sceneLight* headLamp = nullptr;
    uint8_t lightBits = 0;

  protected:
    void documentChanged(const documentChange& change) override;

  private:
    struct entityNodes {
        std::vector<sceneMesh*> faces;    // by face index; none for a face without a polygon
        std::vector<colour3> faceColours; // the unselected colour of each
        sceneMesh* box = nullptr;
        colour3 boxColour{1, 1, 1};
        sceneFrame* lightFrame = nullptr;
        std::vector<sceneMesh*> markers;
        std::vector<vec3> markerPoints;
    };

    void walk(entity& e, uint8_t mode, uint8_t q, bool leaveOutSelected);
    void buildEntityVisuals(entity& e, uint8_t mode, uint8_t q);
    void buildFaceMesh(entity& owner, int index, uint8_t mode, uint8_t q, entityNodes& nodes);
    void buildVertexMarkers(entity& e, uint8_t q);
    void dropNodes(entityId id);
    // The mode and quality entity `e` is drawn with, as the rebuild's walk would give it.
    std::pair<uint8_t, uint8_t> appearanceOf(const entity& e, bool editAppearance) const;
    bool inEditAppearance(const entity& e) const;
    std::shared_ptr<const sceneTexture> sceneTextureFor(texture* tex);
    void paintEntity(entityId id, bool selected);
    std::unordered_set<entityId> selectedTree() const;
    entity* findPickable(entityId id) const;
    // The pose follows the frames (position of camerax, direction and up of cameraz).
    void syncPose();

    sceneGraph world;
    bool isAttached = false;
    std::unordered_map<entityId, entityNodes> nodes;
    // Entities painted in the selection colour (normal mode) or built in the edit modes' own
    // appearance (face edit and touch-up): what the next selection change must undo.
    std::unordered_set<entityId> highlighted;
    std::unordered_set<entityId> editBuilt;
    struct cachedTexture {
        std::shared_ptr<const std::vector<uint8_t>> source;
        std::shared_ptr<const sceneTexture> made;
    };
    std::unordered_map<const texture*, cachedTexture> textures;
    std::array<std::array<uint8_t, 3>, 256> texturePalette{};
};
