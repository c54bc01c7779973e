#pragma once
// The leading group across a map's views: every 2D view of the map shows the same root, the map
// itself or the group opened as the leading group. The views hold their root as an entity
// reference, so an undo that takes the root out of the map leaves them showing the whole map.

#include <optional>
#include <string>

class entity;
class mapEntity;
class viewList;

// The root the map's views show: the map unless a leading group is open.
entity* shownRoot(viewList& views, mapEntity& map);
bool leadingGroupOpen(viewList& views, mapEntity& map);

// Set as Leading: one selected entity is opened (wrapped first when it is a single brush or point
// entity), no selection opens the whole map again. With more than one selected, the refusal's
// text and nothing changes.
std::optional<std::string> setLeadingFromSelection(viewList& views, mapEntity& map);
// Opens `target` (the map: back to the whole map) in every view of the map; answers the root.
entity* leadViews(viewList& views, mapEntity& map, entity* target);
// "Back to map".
void backToMapInViews(viewList& views, mapEntity& map);

// After an undo or redo: a view whose root left the map shows the whole map again (and repaints).
// True when a view changed.
bool dropLostRoots(viewList& views, mapEntity& map);
