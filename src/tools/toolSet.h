#pragma once
// The seventeen tools, made once in the order of the tool list (which is also the order of the
// tray's tool selector), the current one kept in the views' shared slot, the switch between
// them and the commands that choose them.

#include "tools/tool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

class viewContext;

// Indexes of the tool list.
enum class toolIndex : int {
    entitySelector,
    brushSelector,
    createCube,
    createWedge,
    createColumn,
    createPyramid,
    createSphere,
    createHemisphere,
    cameraPosition,
    partialSelector,
    fullSelector,
    entityFullSelector,
    vertexSelector,
    multiVerticeSelector,
    handleTool,
    multiHandleSelector,
    pathLay,
};
constexpr int TOOL_COUNT = 17;

// The commands that choose tools.
namespace toolCommand {
constexpr uint16_t entity = 105;
constexpr uint16_t brush = 106;
constexpr uint16_t brushHandles = 51796;
constexpr uint16_t selectPartial = 51704;
constexpr uint16_t selectFull = 300;
constexpr uint16_t selectMultipleEntities = 51773;
constexpr uint16_t next = 51723;
constexpr uint16_t layPath = 51797;
constexpr uint16_t cameraPositioner = 110;
constexpr uint16_t createCube = 200;
constexpr uint16_t createWedge = 201;
constexpr uint16_t createColumn = 190;
constexpr uint16_t createPyramid = 250;
constexpr uint16_t createSphere = 206;
constexpr uint16_t createHemisphere = 207;
} // namespace toolCommand

class toolSet {
  public:
    // Makes the tools; none is current until `start`.
    toolSet(viewContext& views, toolHost& host);
    ~toolSet();
    toolSet(const toolSet&) = delete;
    toolSet& operator=(const toolSet&) = delete;

    // The end of start-up: the brush selector becomes current.
    void start();
    // Shutdown: no tool is current any more.
    void stop();

    tool* current() const;
    tool& at(toolIndex index) const;
    tool& at(int index) const;
    // The index of `t` in the list, -1 for none.
    int indexOf(const tool* t) const;
    // Whether `index` names a tool of the list.
    bool available(int index) const;
    // A switch is under way (a camera mode ended by it leaves the choice of tool to it).
    bool switching() const { return changing; }

    // Makes `t` current. Unless `quiet`, a button held at that moment makes the next button-up in
    // a 2D view reach no tool. Every view draws the new tool's selection display, or is drawn
    // again when the new tool needs it after the old one.
    void setTool(tool* t, bool quiet = false);

    // The Modes commands, the primitive commands and Next; `active` is the active 2D view (none
    // without one). False for another id.
    bool command(uint16_t id, pos* active);
    // A choice in the tool selector.
    void choose(int index, pos* active);

    // A view is closing: a drag under way in it is cancelled first.
    void viewClosing(pos& view);

    toolHost& host() const { return windowSide; }
    viewContext& views() const { return shared; }

  private:
    void clearSelections(pos* active);
    // Step 1 of a switch: the 3D cameras leave the edit modes the new tool does not work in.
    void endCameraModesFor(bool vertices);
    bool changing = false;
    viewContext& shared;
    toolHost& windowSide;
    std::array<std::unique_ptr<tool>, TOOL_COUNT> list;
};

// The caption of each tool, in list order.
std::string_view toolCaption(int index);
