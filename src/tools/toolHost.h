#pragma once
// What the tools ask of the window side: the keys and buttons held, the pointer's shape, the
// mouse capture, the popup menus, the tray's sides field, the click sound, the frame's tool
// display, the options the tools read and the dialogs they open. The editor's Qt host answers
// with the real widgets; tests use a scripted host. Messages and Yes/No questions go through
// `userPrompts`, as everywhere in the core.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class entity;
class mapEntity;
class pos;
class pos3D;

// The pointer shapes of the tools: the standard arrows and our own pictures.
enum class toolCursor : uint8_t {
    arrow,
    createCube, // the creation tools' own pointers
    createWedge,
    createColumn,
    createPyramid,
    createSphere,
    createHemisphere,
    area,        // the rubber-band selectors
    entityHover, // an entity under the entity selector's pointer
    sizeNWSE,    // scale handles: corners and edge middles
    sizeNESW,
    sizeNS,
    sizeWE,
    rotate, // rotate handles
    right,  // skew and bevel corners: left corners, right corners
    left,
};

// The popup menus a tool opens at the pointer.
enum class toolPopup : uint8_t {
    brushMenu, // the 2D view's context menu (Flip X ... Properties)
    classMenu, // the map's entity classes, command 1000 + the class's index
};

// The illegal-vertex questions after a bevel; the answer is the pressed button's id.
enum class illegalVertexDialog : uint16_t { pointOffPlane = 1021, nonConvex = 1022 };

class toolHost {
  public:
    virtual ~toolHost() = default;

    // Modifier keys and mouse buttons held at this moment (after the event being handled).
    virtual bool shiftHeld() const = 0;
    virtual bool controlHeld() const = 0;
    virtual bool anyButtonHeld() const = 0;

    virtual void setCursor(pos& view, toolCursor shape) = 0;
    // The view's drawing window keeps the mouse until released.
    virtual void capture(pos& view) = 0;
    virtual void release(pos& view) = 0;

    // Pops the menu up at pixel (x, y) of the view and waits: the chosen command id, 0 when
    // dismissed.
    virtual int popup(pos& view, int x, int y, toolPopup menu) = 0;
    // A command for the main frame, as a menu item sends it.
    virtual void command(uint16_t id) = 0;

    // The tray's "Sides:" field.
    virtual std::string sidesText() const = 0;
    virtual void setSidesText(const std::string& text) = 0;

    // The sound after a move ("click.wav").
    virtual void playClick() = 0;

    // The current tool changed: the tool selector shows `index`, the tray the tool's picture.
    virtual void toolChanged(int index) = 0;
    // The 3D cameras leave the edit modes the new tool does not work in, and the mode menus
    // follow (the touch-up and face-edit modes fill these in).
    virtual void cameraModesFor(bool /*worksOnVertices*/) {}
    virtual void updateModeMenus() {}

    // The options the tools read: "Smart Selection" and "Default entity".
    virtual bool smartSelection() const = 0;
    virtual std::string defaultEntity() const = 0;

    // The "Hollowing" dialog: the wall width, none on Cancel.
    virtual std::optional<int> askHollowWidth() = 0;
    // An "Illegal vertex" dialog: the id of the button pressed (104 "Ignore" when closed).
    virtual int askIllegalVertex(illegalVertexDialog which) = 0;
    // Opens the entity properties window on `e`; false while there is none to open.
    virtual bool openProperties(mapEntity& map, entity& e) = 0;

    // The "Lay path" dialog: the path's name (cut to 15 characters), none on Cancel.
    virtual std::optional<std::string> askPathName() { return std::nullopt; }
    // Runs `f` on the map's 3D camera, if it has one, the way the camera must be called from
    // outside its window (the window side makes its drawing context current first).
    virtual void onCamera(mapEntity& map, const std::function<void(pos3D&)>& f);
};
