#include "camera/lightBlockers.h"

#include "document/entity.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// About this many grid cells per brush: enough that a cell holds a handful of brushes, few
// enough that a long segment does not spend its time stepping through empty cells.
constexpr double CELLS_PER_BRUSH = 4;
constexpr double MIN_CELL_SIZE = 32;
constexpr int MAX_CELLS_PER_AXIS = 256;

void collect(const entity& e, const std::function<void(const brush&)>& each) {
    if (e.getNumFaces() > 0)
        each(e.getBrush());
    for (const entity* child : e.getEntityList())
        collect(*child, each);
}

// Narrows [enter, leave] to where the segment `from` + t * `d` lies inside the box [lo, hi] grown
// by `margin`; false once nothing is left. The bounds are grown axis by axis: most segments are
// turned away by the first.
bool clipToBox(const dvec3& from, const dvec3& d, const dvec3& lo, const dvec3& hi, double margin,
               double& enter, double& leave) {
    for (std::size_t k = 0; k < 3; ++k) {
        const double low = lo[k] - margin, high = hi[k] + margin;
        if (d[k] == 0) {
            if (from[k] < low || from[k] > high)
                return false;
            continue;
        }
        double t0 = (low - from[k]) / d[k], t1 = (high - from[k]) / d[k];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

} // namespace

lightBlockers::lightBlockers(const entity& root) {
    collect(root, [this](const brush& b) {
        solid s;
        s.mins = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                  std::numeric_limits<double>::max()};
        s.maxs = {-s.mins[0], -s.mins[1], -s.mins[2]};
        bool any = false;
        for (const auto& f : b.getFaces()) {
            // A face without a normal bounds nothing; leaving it out makes the solid larger,
            // never smaller, and such a brush is reported by the map check anyway.
            if (length(f->pl.normal) == 0)
                continue;
            s.planes.push_back(f->pl);
            if (!f->w)
                continue;
            for (const windingPoint& wp : f->w->points)
                for (std::size_t k = 0; k < 3; ++k) {
                    s.mins[k] = std::min(s.mins[k], static_cast<double>(wp.p[k]));
                    s.maxs[k] = std::max(s.maxs[k], static_cast<double>(wp.p[k]));
                    any = true;
                }
        }
        if (any && s.planes.size() >= 4)
            brushes.push_back(std::move(s));
    });
    testedBy.assign(brushes.size(), 0);
    buildGrid();
}

void lightBlockers::buildGrid() {
    if (brushes.empty())
        return;
    dvec3 lo = brushes[0].mins, hi = brushes[0].maxs;
    for (const solid& s : brushes)
        for (std::size_t k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], s.mins[k]);
            hi[k] = std::max(hi[k], s.maxs[k]);
        }
    const double volume =
        std::max(1.0, (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1));
    cellSize = std::max(
        MIN_CELL_SIZE, std::cbrt(volume / (CELLS_PER_BRUSH * static_cast<double>(brushes.size()))));
    for (std::size_t k = 0; k < 3; ++k) {
        const double extent = hi[k] - lo[k];
        if (extent / cellSize > MAX_CELLS_PER_AXIS)
            cellSize = extent / MAX_CELLS_PER_AXIS;
    }
    gridOrigin = lo;
    for (std::size_t k = 0; k < 3; ++k)
        cells[k] = std::max(1, static_cast<int>(std::ceil((hi[k] - lo[k]) / cellSize)) + 1);
    const auto cellOf = [&](double v, std::size_t k) {
        return std::clamp(static_cast<int>(std::floor((v - gridOrigin[k]) / cellSize)), 0,
                          cells[k] - 1);
    };
    const std::size_t total = static_cast<std::size_t>(cells[0]) * cells[1] * cells[2];
    std::vector<uint32_t> counts(total + 1, 0);
    const auto eachCell = [&](const solid& s, auto f) {
        // The margin: a brush that ends exactly on a cell border is found from both cells.
        const int x0 = cellOf(s.mins[0] - BLOCK_TOLERANCE, 0), x1 = cellOf(s.maxs[0] + 1, 0);
        const int y0 = cellOf(s.mins[1] - BLOCK_TOLERANCE, 1), y1 = cellOf(s.maxs[1] + 1, 1);
        const int z0 = cellOf(s.mins[2] - BLOCK_TOLERANCE, 2), z1 = cellOf(s.maxs[2] + 1, 2);
        for (int z = z0; z <= z1; ++z)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    f((static_cast<std::size_t>(z) * cells[1] + y) * cells[0] + x);
    };
    for (const solid& s : brushes)
        eachCell(s, [&](std::size_t c) { ++counts[c + 1]; });
    for (std::size_t c = 0; c < total; ++c)
        counts[c + 1] += counts[c];
    cellStart = counts;
    cellBrushes.assign(cellStart[total], 0);
    std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (std::size_t i = 0; i < brushes.size(); ++i)
        eachCell(brushes[i],
                 [&](std::size_t c) { cellBrushes[fill[c]++] = static_cast<uint32_t>(i); });
}

bool lightBlockers::segmentBlockedBy(const std::vector<plane>& planes, const dvec3& from,
                                     const dvec3& to) {
    // Clip the segment's parameter range to the part that lies deeper than the tolerance behind
    // every plane.
    double enter = 0, leave = 1;
    for (const plane& p : planes) {
        const double a = dot(from, p.normal) - p.distance + BLOCK_TOLERANCE;
        const double b = dot(to, p.normal) - p.distance + BLOCK_TOLERANCE;
        if (a >= 0 && b >= 0)
            return false;
        if (a < 0 && b < 0)
            continue;
        const double t = a / (a - b);
        if (a >= 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter >= leave)
            return false;
    }
    return (leave - enter) * length(subtract(to, from)) > BLOCK_TOLERANCE;
}

bool lightBlockers::testBrush(std::size_t index, const dvec3& from, const dvec3& to) const {
    const solid& s = brushes[index];
    // The box first: most brushes a segment meets in its cells lie beside it.
    double enter = 0, leave = 1;
    return clipToBox(from, subtract(to, from), s.mins, s.maxs, BLOCK_TOLERANCE, enter, leave) &&
           segmentBlockedBy(s.planes, from, to);
}

bool lightBlockers::blocked(const dvec3& from, const dvec3& to, int& lastBlocker) {
    if (brushes.empty())
        return false;
    if (lastBlocker >= 0 && static_cast<std::size_t>(lastBlocker) < brushes.size() &&
        testBrush(static_cast<std::size_t>(lastBlocker), from, to))
        return true;
    if (++query == 0) {
        std::fill(testedBy.begin(), testedBy.end(), 0);
        query = 1;
    }
    if (lastBlocker >= 0 && static_cast<std::size_t>(lastBlocker) < brushes.size())
        testedBy[static_cast<std::size_t>(lastBlocker)] = query;

    // The segment in grid units, clipped to the grid's box.
    dvec3 a, d;
    for (std::size_t k = 0; k < 3; ++k) {
        a[k] = (from[k] - gridOrigin[k]) / cellSize;
        d[k] = (to[k] - from[k]) / cellSize;
    }
    double enter = 0, leave = 1;
    const dvec3 gridEnd{static_cast<double>(cells[0]), static_cast<double>(cells[1]),
                        static_cast<double>(cells[2])};
    if (!clipToBox(a, d, {0, 0, 0}, gridEnd, 0, enter, leave))
        return false;

    // Cell by cell along the segment (each axis steps when its next border comes first).
    std::array<int, 3> cell{}, step{};
    dvec3 next{}, delta{};
    for (std::size_t k = 0; k < 3; ++k) {
        const double p = a[k] + d[k] * enter;
        cell[k] = std::clamp(static_cast<int>(std::floor(p)), 0, cells[k] - 1);
        if (d[k] > 0) {
            step[k] = 1;
            delta[k] = 1 / d[k];
            next[k] = enter + (cell[k] + 1 - p) / d[k];
        } else if (d[k] < 0) {
            step[k] = -1;
            delta[k] = -1 / d[k];
            next[k] = enter + (cell[k] - p) / d[k];
        } else {
            step[k] = 0;
            delta[k] = std::numeric_limits<double>::infinity();
            next[k] = std::numeric_limits<double>::infinity();
        }
    }
    for (;;) {
        const std::size_t c =
            (static_cast<std::size_t>(cell[2]) * cells[1] + cell[1]) * cells[0] + cell[0];
        for (uint32_t at = cellStart[c]; at < cellStart[c + 1]; ++at) {
            const uint32_t i = cellBrushes[at];
            if (testedBy[i] == query)
                continue;
            testedBy[i] = query;
            if (testBrush(i, from, to)) {
                lastBlocker = static_cast<int>(i);
                return true;
            }
        }
        std::size_t k = 0;
        if (next[1] < next[k])
            k = 1;
        if (next[2] < next[k])
            k = 2;
        if (next[k] > leave)
            return false;
        cell[k] += step[k];
        if (cell[k] < 0 || cell[k] >= cells[k])
            return false;
        next[k] += delta[k];
    }
}
