#pragma once
// The "Map errors" list: the map check's errors, each holding its entity by reference, so that a
// line whose entity has since been edited finds the edited entity and one whose entity is gone
// is known to be stale instead of pointing at freed memory.

#include "document/entityRef.h"

#include <cstdint>
#include <string>
#include <vector>

class mapEntity;
class viewList;

struct mapErrorEntry {
    entityRef ent;
    uint8_t faceIndex = 0;
    uint32_t kind = 0;
    std::string line; // as the list shows it
};

// Checks the whole map with the point-off-plane `tolerance` ("Normal" 0.1, "Strict" 0.01).
std::vector<mapErrorEntry> checkMap(mapEntity& document, float tolerance);

// Goto: the error's entity alone is selected and every 2D view of the map is centred on the
// middle of its box. False, and nothing changes, when the entity is no longer in the map.
bool gotoMapError(mapEntity& document, const mapErrorEntry& error, viewList& views);
