#pragma once
// A retained scene: frames placed relative to one another, meshes hanging from frames, lights and
// 8-bit textures, and a viewport that looks through a frame. The retained camera keeps the map in
// one of these and changes it piece by piece; a drawer (camera/gl) turns it into pictures, and the
// viewport answers what lies under a pixel. Lighting is worked out here, per vertex, so the
// drawer only packs colours.
//
// Frames use map coordinates. A frame looks along its own x axis with its z axis up, so an
// unturned frame looks along map +x, upright; its right-hand side is direction x up (own -y).

#include "camera/cameraMath.h"
#include "geometry/vec3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using colour3 = std::array<float, 3>;

// A rotation (columns: where the own x, y and z axes lie) and a translation.
struct frameTransform {
    std::array<dvec3, 3> axes{dvec3{1, 0, 0}, dvec3{0, 1, 0}, dvec3{0, 0, 1}};
    dvec3 origin{0, 0, 0};

    dvec3 applyToPoint(const dvec3& local) const;
    dvec3 applyToVector(const dvec3& local) const;
    // This after `inner`: a point of inner's frame to this one's parent.
    frameTransform after(const frameTransform& inner) const;
    frameTransform inverse() const;
    bool isIdentity() const;
};

class sceneGraph;

class sceneFrame {
  public:
    sceneFrame* parent() const { return up; }
    // The transformation from this frame to the scene's (root's) coordinates.
    frameTransform world() const;
    // Position and orientation relative to `reference` (none: the scene's coordinates).
    dvec3 getPosition(const sceneFrame* reference) const;
    void setPosition(const sceneFrame* reference, const dvec3& p);
    // Direction and up relative to `reference`; up is made square to the direction (an up along
    // the direction keeps the old up where it can).
    void getOrientation(const sceneFrame* reference, dvec3& direction, dvec3& upVector) const;
    void setOrientation(const sceneFrame* reference, const dvec3& direction, const dvec3& upVector);
    // Whether `ancestor` is this frame or one above it.
    bool isWithin(const sceneFrame* ancestor) const;

  private:
    friend class sceneGraph;
    sceneFrame* up = nullptr;
    frameTransform local;
    std::size_t index = 0; // in the graph's list
    int meshes = 0;        // meshes hanging directly from this frame
};

struct sceneTexture {
    int width = 0; // powers of two
    int height = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels; // width x height indices, rows from the top
    std::array<std::array<uint8_t, 3>, 256> palette{};
};

// Render quality bits: fill, lighting and shading.
namespace quality {
constexpr uint8_t wire = 0x40;
constexpr uint8_t solid = 0x80;
constexpr uint8_t lit = 0x08;
constexpr uint8_t flat = 0;
constexpr uint8_t gouraud = 1;
constexpr uint8_t phong = 2;
constexpr uint8_t shadingMask = 3;
} // namespace quality

struct meshVertex {
    vec3 position{0, 0, 0};
    vec3 normal{0, 0, 1};
    float u = 0;
    float v = 0;
};

// Polygons of `polygonSize` vertices each, sharing one appearance.
struct meshGroup {
    std::vector<meshVertex> vertices;
    int polygonSize = 3;
    colour3 colour{1, 1, 1};
    uint8_t quality = quality::solid;
    std::shared_ptr<const sceneTexture> texture; // none: untextured
    bool perspective = true;
    // The drawer's bookkeeping: where the group is packed.
    mutable int32_t drawChunk = -1;
    mutable uint32_t drawSlot = 0;

    int polygonCount() const {
        return polygonSize > 0 ? static_cast<int>(vertices.size()) / polygonSize : 0;
    }
};

class sceneMesh {
  public:
    sceneFrame* frame() const { return hangs; }
    const std::vector<meshGroup>& groups() const { return parts; }
    // The owner's tags (the camera: entity identity and which part of it).
    uint64_t owner = 0;
    int part = 0;
    // Scene-coordinate bounds of every vertex.
    dvec3 boundsMin{0, 0, 0};
    dvec3 boundsMax{0, 0, 0};

  private:
    friend class sceneGraph;
    sceneFrame* hangs = nullptr;
    std::vector<meshGroup> parts;
    std::size_t index = 0;
};

struct sceneLight {
    enum class kind : uint8_t { ambient, point, spot };
    kind type = kind::ambient;
    colour3 colour{1, 1, 1};
    double range = 0;
    double constant = 1;
    double linear = 0;
    double quadratic = 0;
    double umbra = 0; // full angle, radians
    double penumbra = 0;
    const sceneFrame* at = nullptr;    // position and direction (spot)
    const sceneFrame* scope = nullptr; // lights the meshes at or below this frame

    // The light's share at a scene point with unit normal (N.L times attenuation and spot
    // fall-off).
    double intensity(const dvec3& point, const dvec3& normal) const;
};

// What a drawer hears of the scene's changes.
class sceneListener {
  public:
    virtual ~sceneListener() = default;
    // The mesh's groups are new (added or replaced); its old ones were removed first.
    virtual void meshChanged(const sceneMesh& mesh) = 0;
    virtual void meshRemoved(const sceneMesh& mesh) = 0;
    // One group's colour changed.
    virtual void groupRecoloured(const sceneMesh& mesh, int group) = 0;
    // Lights were added, removed or moved: lit colours must be worked out again.
    virtual void lightingChanged() = 0;
};

class sceneGraph {
  public:
    sceneGraph();
    ~sceneGraph();
    sceneGraph(const sceneGraph&) = delete;
    sceneGraph& operator=(const sceneGraph&) = delete;

    sceneListener* listener = nullptr;

    // None: the scene's root.
    sceneFrame* createFrame(sceneFrame* parent);
    // The frame, the frames below it and everything hanging from them.
    void destroyFrame(sceneFrame* frame);
    sceneMesh* createMesh(sceneFrame& at);
    void destroyMesh(sceneMesh* mesh);
    void setGroups(sceneMesh& mesh, std::vector<meshGroup> groups);
    void setColour(sceneMesh& mesh, int group, const colour3& colour);
    sceneLight* createLight(const sceneLight& light);
    void destroyLight(sceneLight* light);
    // A frame carrying a light moved or turned.
    void lightsMoved();

    const std::vector<std::unique_ptr<sceneMesh>>& meshes() const { return meshList; }
    const std::vector<std::unique_ptr<sceneLight>>& lights() const { return lightList; }
    std::size_t frameCount() const { return frames.size(); }

    // The colour of a lit vertex of `mesh`: `base` times the sum of the lights reaching it,
    // clamped to 1. `point` and `normal` in the mesh frame's coordinates.
    colour3 litColour(const sceneMesh& mesh, const colour3& base, const vec3& point,
                      const vec3& normal) const;

  private:
    std::vector<std::unique_ptr<sceneFrame>> frames;
    std::vector<std::unique_ptr<sceneMesh>> meshList;
    std::vector<std::unique_ptr<sceneLight>> lightList;
};

// A view through a frame: 60 degrees vertically, near 1, far the back clip.
class sceneViewport {
  public:
    const sceneFrame* camera = nullptr;
    int width = 100;
    int height = 100;
    double fieldOfView = 60;
    double nearPlane = 1;
    double farPlane = 5000;

    mat4 projection() const;

    struct hit {
        const sceneMesh* mesh = nullptr;
        int group = 0;
        double distance = 0; // along the ray, from the camera
    };
    // The polygons facing the camera under window pixel (x, y) (y down from the top), nearest
    // first, one hit per mesh, between the near and far planes. Wire groups are hit on their
    // polygons too.
    std::vector<hit> pick(const sceneGraph& graph, int x, int y) const;
};
