#include "archives/brushDensity.h"

#include "document/entityClass.h"
#include "document/mapEntity.h"
#include "platform/userPrompts.h"

#include <algorithm>
#include <cmath>

namespace {
// The entity's own box, without its children; false when it has no place in the map.
bool ownBox(const entity& e, vec3& mins, vec3& maxs) {
    const entityClass& cls = classOf(e);
    if (e.getNumFaces() > 0) {
        mins = cls.brushMins(e);
        maxs = cls.brushMaxs(e);
        return true;
    }
    if (!e.hasOrigin())
        return false;
    if (e.getEntityList().empty()) {
        // The class decides (template instances and embedded maps have boxes of their own).
        mins = cls.boxMins(e, true);
        maxs = cls.boxMaxs(e, true);
        return true;
    }
    for (int axis = 0; axis < 3; ++axis) {
        mins[axis] = e.origin[axis] + static_cast<float>(cls.min(axis));
        maxs[axis] = e.origin[axis] + static_cast<float>(cls.max(axis));
    }
    return true;
}

void widen(const entity& e, bool& any, vec3& mins, vec3& maxs) {
    vec3 lo;
    vec3 hi;
    if (ownBox(e, lo, hi)) {
        for (int axis = 0; axis < 3; ++axis) {
            mins[axis] = any ? std::min(mins[axis], lo[axis]) : lo[axis];
            maxs[axis] = any ? std::max(maxs[axis], hi[axis]) : hi[axis];
        }
        any = true;
    }
    for (const entity* child : e.getEntityList())
        widen(*child, any, mins, maxs);
}

uint64_t countIn(const entity& e, const vec3& cellMins, const vec3& cellMaxs) {
    if (!classOf(e).isEnabled(e))
        return 0;
    uint64_t n = 0;
    if (e.getNumFaces() > 0) {
        const brush& b = e.getBrush();
        bool overlaps = true;
        for (int axis = 0; axis < 3; ++axis)
            overlaps = overlaps && cellMins[axis] < b.maxs[axis] && cellMaxs[axis] > b.mins[axis];
        if (overlaps)
            ++n;
    }
    for (const entity* child : e.getEntityList())
        n += countIn(*child, cellMins, cellMaxs);
    return n;
}

// The cell's lower and upper edge along an axis of the box, in single precision.
float cellEdge(float lo, float hi, int index) {
    return lo + (hi - lo) * static_cast<float>(index) * 0.125f;
}

// The nine cell edges along each axis, as every pass computes them.
using cellEdges = std::array<std::array<float, DENSITY_CELLS + 1>, 3>;

// The cells along one axis that the box [lo, hi] overlaps strictly, as bits. The edges only
// grow, so the bits form one run; a brush touching an edge is not in the cell beyond it.
unsigned overlapMask(const std::array<float, DENSITY_CELLS + 1>& edges, float lo, float hi) {
    unsigned mask = 0;
    for (int c = 0; c < DENSITY_CELLS; ++c)
        if (edges[static_cast<std::size_t>(c)] < hi && edges[static_cast<std::size_t>(c) + 1] > lo)
            mask |= 1u << c;
    return mask;
}

void addToPass(densityPass& pass, unsigned rows, unsigned columns) {
    for (int r = 0; r < DENSITY_CELLS; ++r)
        if (rows & (1u << r))
            for (int c = 0; c < DENSITY_CELLS; ++c)
                if (columns & (1u << c))
                    ++pass.counts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
}

// One walk for all 192 cells: each brush adds one to every cell its box overlaps in each view,
// which gives the counts a walk per cell (countBrushesInCell) gives.
void countAll(const entity& e, const cellEdges& edges, densityAnalysis& a) {
    if (!classOf(e).isEnabled(e))
        return;
    if (e.getNumFaces() > 0) {
        const brush& b = e.getBrush();
        unsigned masks[3];
        bool withinDepth[3];
        for (int axis = 0; axis < 3; ++axis) {
            masks[axis] =
                overlapMask(edges[static_cast<std::size_t>(axis)], b.mins[axis], b.maxs[axis]);
            withinDepth[axis] = -DENSITY_DEPTH < b.maxs[axis] && DENSITY_DEPTH > b.mins[axis];
        }
        if (withinDepth[2])
            addToPass(a.xy, masks[1], masks[0]);
        if (withinDepth[1])
            addToPass(a.xz, masks[2], masks[0]);
        if (withinDepth[0])
            addToPass(a.yz, masks[2], masks[1]);
    }
    for (const entity* child : e.getEntityList())
        countAll(*child, edges, a);
}

uint64_t largest(const densityPass& pass) {
    uint64_t max = 0;
    for (const auto& row : pass.counts)
        for (uint64_t n : row)
            max = std::max(max, n);
    return max;
}
} // namespace

rgbColour densityColour(uint8_t v) {
    return {v, 0, static_cast<uint8_t>(255 - v)};
}

std::array<uint8_t, DENSITY_LEGEND_ENTRIES> densityLegend() {
    std::array<uint8_t, DENSITY_LEGEND_ENTRIES> legend{};
    for (int i = 0; i < DENSITY_LEGEND_ENTRIES; ++i)
        legend[static_cast<std::size_t>(i)] = static_cast<uint8_t>((i * 255) >> 5);
    return legend;
}

uint8_t densityPass::value(int row, int column) const {
    if (max == 0)
        return 0;
    const uint64_t count = counts[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    return static_cast<uint8_t>(count * 255 / max);
}

std::string densityAnalysis::figureText() const {
    return formatText("%f brushes per 64*64*64 units", static_cast<double>(figure));
}

void mapBounds(const entity& document, vec3& mins, vec3& maxs) {
    bool any = false;
    mins = {0, 0, 0};
    maxs = {0, 0, 0};
    widen(document, any, mins, maxs);
}

uint64_t countBrushesInCell(const entity& document, const vec3& cellMins, const vec3& cellMaxs) {
    return countIn(document, cellMins, cellMaxs);
}

densityAnalysis analyseDensity(const mapEntity& document) {
    densityAnalysis a;
    mapBounds(document, a.mins, a.maxs);
    cellEdges edges;
    for (std::size_t axis = 0; axis < 3; ++axis)
        for (int i = 0; i <= DENSITY_CELLS; ++i)
            edges[axis][static_cast<std::size_t>(i)] =
                cellEdge(a.mins[static_cast<int>(axis)], a.maxs[static_cast<int>(axis)], i);
    countAll(document, edges, a);
    a.xy.max = largest(a.xy);
    a.xz.max = largest(a.xz);
    a.yz.max = largest(a.yz);
    // The figure's volume is that of the XY pass's last cell (row 7, column 7, the open depth).
    const float volume = ((edges[0][DENSITY_CELLS] - edges[0][DENSITY_CELLS - 1]) / 64) *
                         ((edges[1][DENSITY_CELLS] - edges[1][DENSITY_CELLS - 1]) / 64) *
                         ((DENSITY_DEPTH - -DENSITY_DEPTH) / 64);
    const float figure = static_cast<float>(a.xy.max) * 512 / volume;
    // An empty map (0 / 0) or a flat one (n / 0) has no density to speak of.
    a.figure = std::isfinite(figure) && figure > 0 ? figure : 0.0f;
    a.xy.shown = a.xy.max != 0;
    a.xz.shown = a.xy.shown && a.xz.max != 0;
    a.yz.shown = a.xz.shown && a.yz.max != 0;
    return a;
}

std::vector<std::string> densityReportLines(const densityAnalysis& a) {
    std::vector<std::string> lines;
    lines.push_back(formatText("bounds: %g %g %g to %g %g %g", double(a.mins[0]), double(a.mins[1]),
                               double(a.mins[2]), double(a.maxs[0]), double(a.maxs[1]),
                               double(a.maxs[2])));
    const struct {
        const char* name;
        const densityPass* pass;
    } passes[] = {{"XY", &a.xy}, {"XZ", &a.xz}, {"YZ", &a.yz}};
    for (const auto& p : passes) {
        lines.push_back(formatText("density %s: max %llu", p.name,
                                   static_cast<unsigned long long>(p.pass->max)));
        for (int r = DENSITY_CELLS - 1; r >= 0; --r) {
            std::string row = " ";
            for (int c = 0; c < DENSITY_CELLS; ++c)
                row += formatText(
                    " %5llu",
                    static_cast<unsigned long long>(
                        p.pass->counts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
            lines.push_back(row);
        }
    }
    lines.push_back("density: " + a.figureText());
    return lines;
}
