#pragma once
// The frame's side of the organising windows: opening the layer windows and the entity tree,
// keeping the layer windows on the active map and the tray's "Back to map" in step with the
// leading group, placing a new template instance, and the group popup.

#include <memory>
#include <string>

class entity;
class entityTreeWindow;
class layerWindow;
class mainFrame;
class mapEntity;
class QMenu;

// Commands 51707 and 402: without Shift every open layer window of the active map (of any map
// when none is active) comes to the front; with Shift, or when there is none, a new one opens on
// the active map.
void openLayerWindows(mainFrame& frame, bool shift);
layerWindow* newLayerWindow(mainFrame& frame, mapEntity& map);
// Command 51682: a new entity tree window on the map.
entityTreeWindow* openEntityTree(mainFrame& frame, mapEntity& map);

// Part of the frame's tray refresh: every layer window shows the active map; a view whose leading
// group has left the map (an undo) shows the whole map again, and the tray shows "Back to map"
// exactly while the active map's views show a leading group.
void followActiveMap(mainFrame& frame, mapEntity* active);

// A new entity made by a dialog goes to the current tool's insertEntityAt at the centre of the
// map's active 2D view (its first when another window is active): one undo step, selected.
void placeNewEntity(mainFrame& frame, mapEntity& map, std::unique_ptr<entity> e);

// The group popup (51985) as it would open now: recent groups, "Another...", the groups
// directory, the recent files. Its items insert the file they show.
std::unique_ptr<QMenu> buildGroupMenu(mainFrame& frame);
// Inserts a group file into the map, remembered as a recent group.
bool insertGroupFile(mainFrame& frame, mapEntity& map, const std::string& path);
