#pragma once
// The layer window as data: one row per layer of the map with its name, text colour and three
// switches; the row arithmetic of the scrolling list (rows 20 pixels apart, 18 high); the
// window's layout; and the changes its controls make (a switch, the current layer, a new layer,
// the layer's content selected). The Qt window draws the rows and turns clicks into these calls.

#include "document/entityRef.h"
#include "views/windowArrangement.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class entity;
class mapEntity;

inline constexpr int LAYER_ROW_PITCH = 20;
inline constexpr int LAYER_ROW_HEIGHT = 18;

struct layerRow {
    entityRef layer;
    std::string name;                // "XMPentityname", or "Unnamed"
    std::array<uint8_t, 3> colour{}; // the text colour
    bool enabled = true;             // "XMPstate" bit 1 clear
    bool visible = true;             // "XMPstate" bit 0 clear
    bool wire = false;               // display flag bit 4, "Only wireframe"
    bool current = false;
};

// The map's layers (its direct children of class "layer") in map order.
std::vector<layerRow> layerRows(mapEntity& map);
// A layer's text colour: each of "XMPcolourr", "XMPcolourg", "XMPcolourb" clamped to 0..1 times
// 255, truncated; black when any of them is missing.
std::array<uint8_t, 3> layerTextColour(const entity& layer);

// The list's scroll bar after a rebuild: range 0..count, a page of (height / 20) - 1 rows kept
// within 1..count, and the offset pulled back onto the last row (0 for an empty list).
struct layerListScroll {
    int maximum = 0;
    int page = 0;
    int offset = 0;
};
layerListScroll layerScroll(int count, int clientHeight, int offset);
// The scroll bar's line and page steps: a page is (height / 20) - 1 rows, a one-row page moves
// nothing; the offset stays within 0..count.
enum class layerScrollStep { lineUp, lineDown, pageUp, pageDown };
int scrollLayerList(int offset, layerScrollStep step, int count, int clientHeight);
int clampLayerOffset(int offset, int count);
// The row under a point y pixels from the list's top, -1 below the last row.
int layerRowAt(int y, int offset, int count);
// The top of row r in the list's pixels.
inline int layerRowTop(int row, int offset) {
    return LAYER_ROW_PITCH * (row - offset);
}

// Where the switches of a row stand in a list `width` pixels wide, and the width of the name.
struct layerColumns {
    int enabledX = 0;
    int visibleX = 0;
    int wireX = 0;
    int nameWidth = 0;
};
layerColumns layerSwitchColumns(int width);

// The window's controls in a client of w x h: the "Layers" label, the header, the list, the "Move
// selection" button.
struct layerWindowLayout {
    windowRect label;
    windowRect header;
    windowRect list;
    windowRect moveButton;
};
layerWindowLayout layoutLayerWindow(int w, int h);

// The colour of a layer made in a window showing `rowCount` rows: row count mod 5 picks green,
// blue, red, purple or olive.
std::array<std::string, 3> newLayerColour(int rowCount);
// Insert in the layer window: a new layer of that colour, appended to the document's own list and
// made current, as one undo step.
entity* insertWindowLayer(mapEntity& map, int rowCount);

// A switch of a row. The switches are view settings: they mark the map modified and tell its
// windows, but record no undo step (Ctrl+Z should not flip them).
enum class layerSwitch { enabled, visible, wire };
void setLayerSwitch(mapEntity& map, entity& layer, layerSwitch which, bool ticked);

// The layer's entities become the selection (`add`: join it).
void selectLayerContent(mapEntity& map, entity& layer, bool add);
