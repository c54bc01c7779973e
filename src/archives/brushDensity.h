#pragma once
// Brush density: how many brushes lie in each cell of an 8 x 8 grid laid over the map's bounding
// box, seen from above (XY), from the front (XZ) and from the side (YZ), with a ramp from blue
// (sparse) to red (dense) and one density figure.

#include "geometry/vec3.h"
#include "platform/canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class entity;
class mapEntity;

constexpr int DENSITY_CELLS = 8;
// The extent along the axis a pass looks down: every brush lies inside it.
constexpr float DENSITY_DEPTH = 999999.0f;
constexpr int DENSITY_LEGEND_ENTRIES = 32;

// The ramp: red v, green 0, blue 255 - v.
rgbColour densityColour(uint8_t v);
// The legend from the top: entry i has v = (i * 255) >> 5.
std::array<uint8_t, DENSITY_LEGEND_ENTRIES> densityLegend();

// One view's grid. Row r runs along the view's vertical axis (drawn with row 0 at the bottom),
// column c along its horizontal axis.
struct densityPass {
    std::array<std::array<uint64_t, DENSITY_CELLS>, DENSITY_CELLS> counts{};
    uint64_t max = 0;
    // Drawn only when this pass and the ones before it found a brush.
    bool shown = false;

    // count * 255 / max, 0 when the pass is empty.
    uint8_t value(int row, int column) const;
};

struct densityAnalysis {
    vec3 mins{0, 0, 0};
    vec3 maxs{0, 0, 0};
    densityPass xy; // columns over x, rows over y
    densityPass xz; // columns over x, rows over z
    densityPass yz; // columns over y, rows over z
    // max of the XY pass * 512 / the volume of its last cell in 64-unit cubes.
    float figure = 0;

    // "%f brushes per 64*64*64 units"
    std::string figureText() const;
};

// The box of everything in the map that has a place: brushes and entities with an origin.
// Entities with neither (the worldspawn, layers, groups) do not stretch it. All zero when the map
// holds nothing with a place.
void mapBounds(const entity& document, vec3& mins, vec3& maxs);

// The brushes (entities with faces) inside enabled entities whose box overlaps the cell strictly on
// all three axes; a brush across cell borders counts in every cell it overlaps.
uint64_t countBrushesInCell(const entity& document, const vec3& cellMins, const vec3& cellMaxs);

densityAnalysis analyseDensity(const mapEntity& document);

// Text lines for a console: each pass's counts (top row first) and the figure.
std::vector<std::string> densityReportLines(const densityAnalysis& analysis);
