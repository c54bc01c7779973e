/*
 * Reads a map's layers into rows, does the list's arithmetic and carries out the window's changes.
 * Scrolling and hit testing share one unit: the offset is the index of the top row, and
 * LAYER_ROW_PITCH converts between rows and pixels. New layers and switches go through an edit
 * that must be committed at the end, whereas selecting a layer's content works on the selection
 * directly and announces it itself.
 */
#include "app/layerRows.h"

#include "document/builtinClasses.h"
#include "document/edit.h"
#include "document/entity.h"
#include "document/layers.h"
#include "document/mapEntity.h"
#include "document/numberText.h"

#include <algorithm>

namespace {

constexpr uint32_t ONLY_WIREFRAME = 16;

} // namespace

std::vector<layerRow> layerRows(mapEntity& map) {
    std::vector<layerRow> rows;
    for (entity* child : map.getEntityList()) {
        if (!isLayer(*child))
            continue;
        layerRow row;
        row.layer = map.refTo(child);
        const std::string* name = child->getKey("XMPentityname");
        row.name = name ? *name : std::string("Unnamed");
        row.colour = layerTextColour(*child);
        // The bits mean "off": state 0 is visible and enabled, 2 is visible but disabled, 3 is
        // neither.
        const unsigned long state = layerState(*child);
        row.visible = (state & 1) == 0;
        row.enabled = (state & 2) == 0;
        row.wire = (child->flags & ONLY_WIREFRAME) != 0;
        row.current = child == map.getCurrentLayer();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::array<uint8_t, 3> layerTextColour(const entity& layer) {
    static const char* const KEYS[3] = {"XMPcolourr", "XMPcolourg", "XMPcolourb"};
    std::array<uint8_t, 3> out{};
    for (std::size_t c = 0; c < 3; ++c) {
        const std::string* value = layer.getKey(KEYS[c]);
        if (!value)
            return {0, 0, 0};
        // Clamping comes before the cast because converting a float outside the target's range is
        // undefined. "0.5" gives 127.5, stored as 127.
        const float v = std::clamp(textToFloat(*value), 0.0f, 1.0f);
        out[c] = static_cast<uint8_t>(v * 255.0f);
    }
    return out;
}

layerListScroll layerScroll(int count, int clientHeight, int offset) {
    layerListScroll s;
    s.maximum = count;
    // The count is applied last, so an empty list gets page 0. At 100 pixels the page is 100 / 20
    // - 1 = 4, or 2 when there are just two rows.
    s.page = std::min(std::max(clientHeight / LAYER_ROW_PITCH - 1, 1), count);
    // An empty list is handled apart, since clamp with an upper bound of -1 below its lower bound
    // is undefined.
    s.offset = count == 0 ? 0 : std::clamp(offset, 0, count - 1);
    return s;
}

int clampLayerOffset(int offset, int count) {
    // The upper bound is the count itself, one past the last row, unlike the offset layerScroll
    // sets after a rebuild.
    return std::clamp(offset, 0, std::max(count, 0));
}

// At 100 pixels a page is 4 rows: page down from offset 3 gives 7, page up gives -1, clamped to 0.
// At 40 pixels the page is one row and the page steps stay put.
int scrollLayerList(int offset, layerScrollStep step, int count, int clientHeight) {
    const int page = std::max(clientHeight / LAYER_ROW_PITCH - 1, 0);
    switch (step) {
    case layerScrollStep::lineUp:
        return clampLayerOffset(offset - 1, count);
    case layerScrollStep::lineDown:
        return clampLayerOffset(offset + 1, count);
    case layerScrollStep::pageUp:
        return clampLayerOffset(offset - (page > 1 ? page : 0), count);
    case layerScrollStep::pageDown:
        return clampLayerOffset(offset + (page > 1 ? page : 0), count);
    }
    return offset;
}

int layerRowAt(int y, int offset, int count) {
    // Division truncates towards zero, so without this test y = -5 would hit the top row.
    if (y < 0)
        return -1;
    // With offset 3, y = 45 gives 2 + 3 = row 5. The two pixels between rows count as the row
    // above them.
    const int row = y / LAYER_ROW_PITCH + offset;
    return row >= 0 && row < count ? row : -1;
}

layerColumns layerSwitchColumns(int width) {
    // Switch columns are measured from the right edge: a width of 300 gives 175, 225 and 275, with
    // 175 for the name. Below 175 the name stays at 50.
    return {width - 125, width - 75, width - 25, std::max(50, width - 125)};
}

layerWindowLayout layoutLayerWindow(int w, int h) {
    layerWindowLayout l;
    l.label = {5, 5, 50, 15};
    l.header = {w - 160, 5, 160, 15};
    // The list starts at 20 and is h - 40 high, so it ends at h - 20, exactly where the button
    // begins.
    l.list = {5, 20, w - 10, h - 40};
    l.moveButton = {5, h - 20, w - 10, 18};
    return l;
}

std::array<std::string, 3> newLayerColour(int rowCount) {
    static const std::array<std::string, 3> TABLE[5] = {{"0", "1", "0"},
                                                        {"0", "0", "1"},
                                                        {"1", "0", "0"},
                                                        {"0.5", "0", "0.5"},
                                                        {"0.5", "0.5", "0"}};
    // The second modulo keeps the index in range for a negative count: -1 gives 4. Seven rows give
    // 2, red.
    return TABLE[((rowCount % 5) + 5) % 5];
}

entity* insertWindowLayer(mapEntity& map, int rowCount) {
    const std::array<std::string, 3> colour = newLayerColour(rowCount);
    auto layer = std::make_unique<entity>();
    layer->setKey("classname", "layer");
    layer->setKey("XMPstate", "0");
    layer->setKey("XMPcolourr", colour[0]);
    layer->setKey("XMPcolourg", colour[1]);
    layer->setKey("XMPcolourb", colour[2]);
    edit change(map, "Insert layer");
    // The document's own list, as Insert layer does: its add-child would nest the new layer in
    // the current one, where no list of layers shows it.
    entity* added = change.addTo(map, std::move(layer));
    added->resolveClasses(*map.getClassList());
    map.setCurrentLayer(added);
    change.commit();
    return added;
}

void setLayerSwitch(mapEntity& map, entity& layer, layerSwitch which, bool ticked) {
    // A layer's switches are how the mapper looks at the map, not an edit of it: no undo step,
    // but the map is marked modified (they are saved) and every window is told.
    edit change(map, "Layer");
    change.changeSetting(&layer);
    // Wire is kept in the entity's flags, the other two switches in "XMPstate".
    if (which == layerSwitch::wire) {
        const uint32_t flags =
            ticked ? layer.flags | ONLY_WIREFRAME : layer.flags & ~ONLY_WIREFRAME;
        if (flags == layer.flags)
            return;
        layer.setFlags(flags);
    } else {
        const unsigned long bit = which == layerSwitch::visible ? 1 : 2;
        const unsigned long old = layerState(layer);
        // Ticking clears the bit: from state 3, ticking visible gives 2.
        const unsigned long state = ticked ? old & ~bit : old | bit;
        // A layer without the key gets it written even when the number is unchanged.
        if (state == old && layer.getKey("XMPstate"))
            return;
        layer.setKey("XMPstate", std::to_string(state));
    }
    change.commit();
}

void selectLayerContent(mapEntity& map, entity& layer, bool add) {
    entityArray& selection = map.getSelection();
    if (!add)
        selection.clear();
    for (entity* e : layer.getEntityList())
        if (selection.indexOf(e) == notFound)
            selection.add(e);
    // One notice follows the whole loop; it is also needed for an empty layer, as the clear may
    // have changed the selection.
    map.selectionChanged();
}
