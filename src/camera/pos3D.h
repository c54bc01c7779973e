#pragma once
// The 3D camera of a map: the render and edit modes, navigation by keys, mouse and joystick, the
// selection and editing clicks, and the operations a renderer implements. The base answers what a
// camera does without a renderer; `posedCamera` adds the pose and its matrices, which every
// renderer shares; the OpenGL renderer (camera/gl) draws.
//
// A camera follows its document by listening to it: every completed step (and every undo and
// redo) reaches entityChanged / entityRemoved for each entity whose faces, keys or presence
// changed, and afterSelectionChange when the selection changed.

#include "camera/cameraMath.h"
#include "camera/litImage.h"
#include "document/documentEvents.h"
#include "document/entityRef.h"
#include "document/mapEntity.h"
#include "platform/joystick.h"
#include "views/pos.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class entity;
class mapEntity;
class pos3D;
class texture;
struct face;

// Render modes, in the order of the camera's popup menu.
namespace renderModes {
constexpr uint8_t wireframe = 0;
constexpr uint8_t solid = 1;
constexpr uint8_t textured = 2;
constexpr uint8_t mipmap1x1 = 3;
constexpr uint8_t texturedWireframe = 4;
constexpr uint8_t uncorrectedTextured = 5;
constexpr uint8_t count = 6;
} // namespace renderModes

namespace editModes {
constexpr uint8_t normal = 0;
constexpr uint8_t faceEdit = 1;
constexpr uint8_t touchUp = 2;
} // namespace editModes

// The camera's key actions, in the order of the options' camera keys.
enum class cameraAction : uint8_t {
    forward,
    backtrack,
    lookLeft,
    lookRight,
    moveUp,
    moveDown,
    strafeLeft,
    strafeRight,
    mlook,
    run,
    rollLeft,
    rollRight,
    lookUp,
    lookDown,
};
constexpr std::size_t CAMERA_ACTIONS = 14;
using cameraKeyCodes = std::array<std::array<uint8_t, 2>, CAMERA_ACTIONS>;

// The options the camera works with; the editor copies them in at start and after the Options
// sheet's OK.
struct cameraSettings {
    cameraKeyCodes keys{};
    bool renderPointEntities = true;
    bool trackMouse = false;
    int joystickSpeed = 100;
    bool swapJoyPitch = false;
    int backClip = 8000;
    bool dither = false;
    // "Camera Move Method": 0 turns the camera about its own axes, 1 keeps yaw about the world's
    // vertical (the retained camera; the OpenGL camera always turns about its own axes).
    int moveMethod = 0;
};

// Whether a virtual key is down at this moment.
using keyProbe = std::function<bool(uint8_t virtualKey)>;

// A vertex under the pointer in touch-up mode.
struct vertexHit {
    vec3 point{0, 0, 0};
    entity* owner = nullptr;
};

// What the camera asks of the tools and windows above it: the selectors take its clicks, the face
// dialogs its faces. The tools implement the selection part (tools/cameraHooks.h), the editor the
// rest.
class cameraHost {
  public:
    virtual ~cameraHost() = default;
    // Makes the brush selector (or the entity selector) current unless it already is.
    virtual void useSelector(pos3D& camera, bool brushSelector) = 0;
    // The current tool's selection change: none and not `add` clears; `add` toggles.
    virtual void select(pos3D& camera, entity* e, bool add) = 0;
    // A new single selection: the open editor dialogs follow it.
    virtual void selectedEntityChanged(pos3D&, entity&) {}
    // A face clicked in face edit mode (`add`: Ctrl was down).
    virtual void editFace(pos3D&, entity& /*owner*/, int /*faceIndex*/, bool /*add*/) {}
    // The texture Alt+click paints with: the current texture of the map's first archive.
    virtual texture* currentTexture(mapEntity&) { return nullptr; }
    // The faces the open face dialogs of the camera's map hold (drawn highlighted).
    virtual std::vector<const face*> editedFaces(pos3D&) { return {}; }
    // Face edit ended: the face dialogs close.
    virtual void faceEditEnded(pos3D&) {}
    // Touch-up ended: the brush selector takes over from the touch-up tool.
    virtual void touchUpEnded(pos3D&) {}
    // The current texture changed (the texture browsers follow).
    virtual void currentTextureChanged(pos3D&) {}
    // The modes changed: menus and toolbar follow.
    virtual void modesChanged(pos3D&) {}
};

class pos3D : public pos {
  public:
    explicit pos3D(mapEntity* document);
    ~pos3D() override;

    uint8_t renderMode = renderModes::textured;
    uint8_t editMode = editModes::normal;
    uint8_t savedRenderMode = renderModes::textured;
    bool fullScreen = false;
    cameraSettings settings;
    cameraHost* host = nullptr;

    // 1-3: the camera's place in the window arrangements.
    std::array<int, 4> arrangeQuarters(int width, int height) const override;
    std::array<int, 4> arrangeXYLarge(int width, int height) const override;
    std::array<int, 4> arrange3DLarge(int width, int height) const override;
    // 5-10
    virtual bool attach(bool /*fullScreenWindow*/) { return true; }
    virtual void detach() {}
    virtual bool rebuildScene() { return true; }
    virtual void render() {}
    virtual void releaseScene() {}
    virtual bool resize(int /*width*/, int /*height*/) { return true; }
    // 11-15: points in map coordinates.
    virtual void lookAt(const vec3& /*point*/, int /*keptAxis*/) {}
    virtual vec3 getPosition() const { return {0, 0, 0}; }
    virtual void setPosition(const vec3& /*point*/) {}
    virtual vec3 getDirection() const { return {0, 0, 0}; }
    virtual void placeAt(float /*x*/, float /*y*/, float /*z*/, float /*yaw*/) {}
    // 16-18: what lies under window pixel (x, y).
    virtual entity* pickObject(int /*x*/, int /*y*/, bool /*wholeGroupOverride*/,
                               bool /*pointEntities*/) {
        return nullptr;
    }
    struct facePick {
        entity* owner = nullptr;
        int index = -1;
        face* get() const;
    };
    virtual facePick pickFace(int /*x*/, int /*y*/) { return {}; }
    virtual vertexHit pickVertex(int /*x*/, int /*y*/) { return {}; }
    // 19, 20
    virtual void selectPicked(entity* picked, bool add);
    virtual void selectPickedVertex(const vertexHit& hit, bool add);
    // 21: bit 0 draw vertex markers, bit 1 leave point entities out.
    static constexpr uint32_t DRAW_VERTICES = 1;
    static constexpr uint32_t NO_POINT_ENTITIES = 2;
    virtual uint32_t drawFlags() const;
    // 22-29
    virtual void setLightFlags(uint8_t) {}
    virtual uint8_t getLightFlags() const { return 0; }
    virtual void entityChanged(entity&, bool /*flag*/) {}
    virtual void faceChanged(face&) {}
    virtual void entityRemoved(entity&) {}
    virtual void beforeSelectionChange() {}
    virtual void afterSelectionChange() {}
    virtual void showSelection() {}
    // 30: angles in units of 0.0125 radians, distances in map units (see cameraPose::move).
    virtual void move(int /*yaw*/, int /*pitch*/, int /*roll*/, int /*strafe*/, int /*rise*/,
                      int /*back*/) {}
    // 31-36
    virtual void activate(bool) {}
    virtual void setDither(bool) {}
    virtual void setBackClip(int) {}
    virtual void joystickTick(joystickDevice& device);
    virtual void levelCamera() {}

    // updateEntityTree / removeEntityTree: the entity and every entity below it, then a repaint.
    void updateEntityTree(entity& e, bool flag);
    void removeEntityTree(entity& e);
    void invalidateCamera();

    // ---- input (the window hands its messages over) ----
    // A key went down: every action with a key down moves the camera, in the table's order.
    // Answers whether any did.
    bool keyDown(const keyProbe& down);
    // Whether a key bound to `action` is down.
    bool actionHeld(cameraAction action, const keyProbe& down) const;
    // Whether `virtualKey` is bound to a camera action.
    bool isCameraKey(uint8_t virtualKey) const;
    // The mouse at screen point (x, y): mouse look with the left button and an Mlook key, drag
    // with the right button. Answers whether the camera moved; the position becomes the last one.
    bool mouseMoved(int screenX, int screenY, bool leftButton, bool rightButton,
                    const keyProbe& down);
    void setLastMouse(int screenX, int screenY) { lastMouse = {screenX, screenY}; }
    std::pair<int, int> lastMousePosition() const { return lastMouse; }
    // The left button went down at window pixel (x, y), screen point (screenX, screenY). Answers
    // true for a selection click, false when mouse look starts (the window captures the mouse).
    struct clickKeys {
        bool control = false;
        bool shift = false;
        bool alt = false;
    };
    bool leftButtonDown(int x, int y, int screenX, int screenY, clickKeys keys,
                        const keyProbe& down);

    // A double click: the texture of the face under (x, y) becomes the current texture of the
    // map's first archive and heads its recent list.
    void pickCurrentTexture(int x, int y);

    // ---- modes ----
    void setRenderMode(uint8_t mode);
    // Face edit: refused with "Select a brush first" when nothing is selected.
    bool startFaceEdit();
    void endFaceEdit();
    void startTouchUp();
    void endTouchUp();
    // The options after the Options sheet's OK: levelCamera, setDither, setBackClip.
    void applySettings(const cameraSettings& changed);

  protected:
    // A completed step of the document.
    virtual void documentChanged(const documentChange& change);

  private:
    // Face edit and touch up draw in wireframe; the render mode before is kept for the way back.
    void enterEditMode(uint8_t mode);
    // After the edit mode changed: the scene is rebuilt, the host told and the picture redrawn.
    void editModeSwitched();

    documentSubscription subscription;
    std::pair<int, int> lastMouse{0, 0};
};

// A camera with a pose: position, direction and up, the perspective with the look-at
// transformation, and navigation. Renderers derive from it and draw.
class posedCamera : public pos3D {
  public:
    using pos3D::pos3D;

    cameraPose pose;
    int viewportWidth = 100;
    int viewportHeight = 100;
    // The lit images of the lighting preview: a textured face that has one is drawn with it in
    // place of its texture (grayscale ones through the grey palette). None: no face is lit.
    litImageLookup litImages;

    bool resize(int width, int height) override;
    void lookAt(const vec3& point, int keptAxis) override;
    vec3 getPosition() const override { return pose.position; }
    void setPosition(const vec3& point) override;
    vec3 getDirection() const override { return pose.direction; }
    void placeAt(float x, float y, float z, float yaw) override;
    void move(int yaw, int pitch, int roll, int strafe, int rise, int back) override;
    void setBackClip(int distance) override;

    // The perspective (60 degrees vertically, near 1, far the back clip) followed by the look-at
    // transformation: the whole view lives in the projection.
    mat4 projection() const;
    double aspect() const;

  protected:
    // The projection changed (position, direction, size or back clip): the renderer loads it.
    virtual void projectionChanged() {}
};

// "3D camera to start": the camera goes to the first info_player_start, 2 x its class box's
// maximum y above its origin, looking along its angle (0 without one). False, after "No
// info_player_start entity!", when the map has none with an origin.
bool cameraToStart(pos3D& camera);
// The first info_player_start with an origin, none without.
const entity* playerStart(mapEntity& map);
// The camera at `start` as "3D camera to start" places it.
void cameraToPlayerStart(pos3D& camera, const entity& start);

// The move a joystick reading makes: (yaw, pitch, roll, strafe, rise, back), all 0 inside the
// dead zone of 16 x speed.
std::array<int, 6> joystickMove(const joystickReading& reading, const joystickReading& centre,
                                int axisCount, int speed, bool swapPitch);
