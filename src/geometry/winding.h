#pragma once
// The winding: the convex polygon a face plane leaves once the brush's other planes have cut it.

#include "geometry/plane.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

constexpr int MAX_POINTS_ON_WINDING = 64;
// Side classification tolerance of clipping, convexity and point-off-plane tests.
constexpr float ON_EPSILON = 0.1f;
constexpr float BASE_SQUARE_HALF_SIZE = 8192.0f;
constexpr float BOGUS_RANGE = 18000.0f;
constexpr float VISIBLE_EXTENT = 10000.0f;
// Winding coordinates this close to an integer become that integer.
constexpr float SNAP_TOLERANCE = 0.01f;

struct windingPoint {
    vec3 p{0, 0, 0};
    float s = 0; // texture coordinates, filled by the face texture projection
    float t = 0;
};

struct winding {
    std::vector<windingPoint> points; // at most MAX_POINTS_ON_WINDING

    int numpoints() const { return static_cast<int>(points.size()); }
};

// A winding of `n` zero-filled points. More than MAX_POINTS_ON_WINDING raises "newWinding: too
// many points" and gives a winding of MAX_POINTS_ON_WINDING points.
std::unique_ptr<winding> newWinding(int n);
std::unique_ptr<winding> copyWinding(const winding& w);

// A square of half-size BASE_SQUARE_HALF_SIZE on `p`, wound so that its points face the plane's
// front. None for a plane without normal: a degenerate face has no polygon.
std::unique_ptr<winding> BasePolyForPlane(const plane& p);

// The part of `in` on the front side of `split`; `in` is consumed. All points on the plane or none
// behind it: `in` itself. None in front: none.
std::unique_ptr<winding> ClipWinding(std::unique_ptr<winding> in, const plane& split);

// Removes every later point that equals (pointsEqual) an earlier one, keeping the order.
void removeDuplicatePoints(winding& w);

// Allocation-free forms of the two routines above, for code that clips a polygon many times
// (brush building) and allocates the winding once at the end.
//
// Scratch storage for the points of any winding. It is left uninitialised on purpose: brush
// building makes two for every face of every brush, and clearing them cost more than the clipping.
// The points come into existence implicitly in the byte storage (windingPoint is an aggregate)
// and are written before they are read.
class windingPointBuffer {
  public:
    windingPointBuffer() {}
    windingPointBuffer(const windingPointBuffer&) = delete;
    windingPointBuffer& operator=(const windingPointBuffer&) = delete;

    windingPoint* data() { return std::launder(reinterpret_cast<windingPoint*>(storage)); }
    const windingPoint* data() const {
        return std::launder(reinterpret_cast<const windingPoint*>(storage));
    }
    windingPoint& operator[](std::size_t i) { return data()[i]; }
    const windingPoint& operator[](std::size_t i) const { return data()[i]; }
    static constexpr std::size_t capacity() { return MAX_POINTS_ON_WINDING; }

  private:
    alignas(windingPoint) std::byte storage[sizeof(windingPoint) * MAX_POINTS_ON_WINDING];
};

// Writes the base square of `p` to `out`; returns its point count (4, or 0 when there is none).
int basePolyPoints(const plane& p, windingPointBuffer& out);

enum class clipResult {
    unchanged, // nothing behind the plane (or everything on it): the input stands
    none,      // nothing in front
    clipped,   // the front part was written to the output buffer
};

// Clips `count` points of `in` by `split`. On `clipped`, the front part is in `out` with
// `outCount` points. `out` must not alias `in`.
clipResult clipWindingPoints(const windingPoint* in, int count, const plane& split,
                             windingPointBuffer& out, int& outCount);
