#pragma once
// The main frame's command handlers, by command id. Each menu's commands are added by a function
// of their own (fileCommands.cpp, viewCommands.cpp, ...), so a new group of commands is a new file
// and one call, never a longer function.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class mainFrame;
class QKeyEvent;
class mapEntity;
class mapWindow;
class pos;
class tool;

class commandTable {
  public:
    // Runs a command; `shift` tells the commands that act on every view of a map with Shift held.
    using handler = std::function<void(bool shift)>;

    // Adds the handler of `id`; a second handler for the same id is a programming error.
    void add(uint16_t id, handler h);
    bool contains(uint16_t id) const { return handlers.count(id) != 0; }
    // Runs the handler of `id`; false when there is none.
    bool run(uint16_t id, bool shift) const;
    std::vector<uint16_t> ids() const;

  private:
    std::unordered_map<uint16_t, handler> handlers;
};

// The command a key press is the accelerator of (0 for none), and the modifier bits it was pressed
// with (keyMod).
struct pressedAccelerator {
    uint16_t id = 0;
    uint8_t modifiers = 0;
};
pressedAccelerator acceleratorOf(const QKeyEvent& key);

// A handler that runs only when the frame has an active map, or an active 2D view; without one the
// command does nothing, as every command that needs a map does.
commandTable::handler withMap(mainFrame& frame, std::function<void(mapEntity& map, bool shift)> f);
commandTable::handler withView(mainFrame& frame,
                               std::function<void(mapWindow& view, bool shift)> f);

// A command that reaches the current tool, or changes the map under it, starts from an idle tool:
// the tool's drag in `view` is given up first. The current tool, none before start-up's end.
tool* cancelledTool(mainFrame& frame, pos& view);
// A command that is one operation of the current tool in the active 2D view, from an idle tool.
// With `camera`, an active 3D camera stands for the view when no 2D view is active (Clear, Copy,
// Cut and Select None act on the map's selection).
commandTable::handler onActiveTool(mainFrame& frame, void (tool::*operation)(pos&),
                                   bool camera = false);
// The same for a command on a map: the view it acts in (the active view when it shows the map,
// else the map's first) and the current tool, idle there; both none without either.
struct idleTool {
    tool* current = nullptr;
    pos* view = nullptr;
};
idleTool idleToolFor(mainFrame& frame, const mapEntity& map);

// The commands of each menu.
void addFileCommands(mainFrame& frame, commandTable& table);
void addEditCommands(mainFrame& frame, commandTable& table);
void addModeCommands(mainFrame& frame, commandTable& table);
void addOperateCommands(mainFrame& frame, commandTable& table);
void addViewCommands(mainFrame& frame, commandTable& table);
void addWindowCommands(mainFrame& frame, commandTable& table);
void addArchiveCommands(mainFrame& frame, commandTable& table);
void addCompileCommands(mainFrame& frame, commandTable& table);
// Touch up, the L and I keys of the touch-up and face-edit menus, Lay path and the camera
// positioner.
void addTouchUpCommands(mainFrame& frame, commandTable& table);
// Options, Find, the Key List and the Tools menu's Set QC, Purge, Files List and Check Map.
void addDialogCommands(mainFrame& frame, commandTable& table);
void addOrganiseCommands(mainFrame& frame, commandTable& table);
void addGroupCommands(mainFrame& frame, commandTable& table);
void addTextureCommands(mainFrame& frame, commandTable& table);
void addLightingCommands(mainFrame& frame, commandTable& table);
