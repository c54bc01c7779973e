#pragma once
// The brushes that cast shadows in the lighting preview, and the question whether a segment from
// a light to a sample point is blocked by any of them.
//
// A segment is blocked by a brush when a piece of it longer than BLOCK_TOLERANCE lies more than
// BLOCK_TOLERANCE inside every plane of the brush. The margins keep a brush from shadowing its
// own surface (a sample lies on its face's plane) and let light graze along a wall or squeeze
// through the seam between two touching brushes, as the game's own light tool does.
//
// The map's brushes go into a uniform grid of their boxes; a segment visits the cells it crosses
// in order and tests each brush once. The brush that blocked the last segment of the same light
// is tested first: neighbouring samples of a face are mostly shadowed by the same brush.

#include "geometry/plane.h"
#include "geometry/vec3.h"

#include <array>
#include <cstdint>
#include <vector>

class entity;

constexpr double BLOCK_TOLERANCE = 0.1;

class lightBlockers {
  public:
    // Every brush of `root`'s subtree, visible or not.
    explicit lightBlockers(const entity& root);

    std::size_t brushCount() const { return brushes.size(); }

    // Whether the segment from `from` to `to` is blocked. `lastBlocker` is the caller's cache for
    // one light (start it at -1): tested first, and set to the brush that blocked.
    bool blocked(const dvec3& from, const dvec3& to, int& lastBlocker);

    // The test against one brush alone (the planes of a convex solid, normals pointing out).
    static bool segmentBlockedBy(const std::vector<plane>& planes, const dvec3& from,
                                 const dvec3& to);

  private:
    struct solid {
        std::vector<plane> planes;
        dvec3 mins{0, 0, 0};
        dvec3 maxs{0, 0, 0};
    };
    bool testBrush(std::size_t index, const dvec3& from, const dvec3& to) const;
    void buildGrid();

    std::vector<solid> brushes;
    // The grid: origin, cell size, cells per axis; cell c's brushes are
    // cellBrushes[cellStart[c] .. cellStart[c + 1]).
    dvec3 gridOrigin{0, 0, 0};
    double cellSize = 64;
    std::array<int, 3> cells{0, 0, 0};
    std::vector<uint32_t> cellStart;
    std::vector<uint32_t> cellBrushes;
    // Which query last tested each brush, so a brush spanning several cells is tested once.
    std::vector<uint32_t> testedBy;
    uint32_t query = 0;
};
