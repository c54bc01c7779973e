#pragma once
// The winding: the convex polygon a face plane leaves once the brush's other planes have cut it.

#include "geometry/plane.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>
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

// The points of a winding: the part of std::vector's interface that windings use, with room for
// a quadrilateral inside the object. Most faces of a map are quadrilaterals, so their polygons
// take no allocation of their own; longer ones go to the heap as a vector's would.
class windingPoints {
  public:
    using value_type = windingPoint;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = windingPoint&;
    using const_reference = const windingPoint&;
    using iterator = windingPoint*;
    using const_iterator = const windingPoint*;

    static constexpr std::size_t INLINE_POINTS = 4;

    windingPoints() = default;
    windingPoints(std::initializer_list<windingPoint> init) { assign(init.begin(), init.end()); }
    windingPoints(const std::vector<windingPoint>& v) { assign(v.data(), v.data() + v.size()); }
    windingPoints(const windingPoints& other) { assign(other.begin(), other.end()); }
    windingPoints(windingPoints&& other) noexcept { take(other); }
    windingPoints& operator=(const windingPoints& other) {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    windingPoints& operator=(windingPoints&& other) noexcept {
        if (this != &other)
            take(other);
        return *this;
    }
    windingPoints& operator=(std::initializer_list<windingPoint> init) {
        assign(init.begin(), init.end());
        return *this;
    }
    operator std::vector<windingPoint>() const { return {begin(), end()}; }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    std::size_t capacity() const { return heap ? room : INLINE_POINTS; }
    windingPoint* data() { return heap ? heap.get() : local; }
    const windingPoint* data() const { return heap ? heap.get() : local; }
    iterator begin() { return data(); }
    iterator end() { return data() + count; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + count; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    windingPoint& operator[](std::size_t i) { return data()[i]; }
    const windingPoint& operator[](std::size_t i) const { return data()[i]; }
    windingPoint& front() { return data()[0]; }
    const windingPoint& front() const { return data()[0]; }
    windingPoint& back() { return data()[count - 1]; }
    const windingPoint& back() const { return data()[count - 1]; }

    void reserve(std::size_t n) {
        if (n <= capacity())
            return;
        auto grown = std::make_unique_for_overwrite<windingPoint[]>(n);
        std::copy(begin(), end(), grown.get());
        heap = std::move(grown);
        room = static_cast<uint32_t>(n);
    }
    void clear() { count = 0; }
    void resize(std::size_t n, const windingPoint& value = {}) {
        reserve(n);
        for (std::size_t i = count; i < n; ++i)
            data()[i] = value;
        count = static_cast<uint32_t>(n);
    }
    void push_back(const windingPoint& p) {
        if (count == capacity()) {
            const windingPoint copy = p; // `p` may be one of the points
            reserve(count * 2);
            data()[count++] = copy;
            return;
        }
        data()[count++] = p;
    }
    template <class... Args> windingPoint& emplace_back(Args&&... args) {
        push_back(windingPoint{std::forward<Args>(args)...});
        return back();
    }
    void pop_back() { --count; }
    void assign(const windingPoint* first, const windingPoint* last) {
        const auto n = static_cast<std::size_t>(last - first);
        if (n > capacity()) {
            auto grown = std::make_unique_for_overwrite<windingPoint[]>(n);
            std::copy(first, last, grown.get());
            heap = std::move(grown);
            room = static_cast<uint32_t>(n);
        } else {
            std::copy(first, last, data());
        }
        count = static_cast<uint32_t>(n);
    }
    iterator insert(const_iterator at, const windingPoint& p) {
        const auto i = static_cast<std::size_t>(at - begin());
        const windingPoint copy = p;
        if (count == capacity())
            reserve(count * 2);
        std::copy_backward(begin() + i, end(), end() + 1);
        data()[i] = copy;
        ++count;
        return begin() + i;
    }
    iterator erase(const_iterator first, const_iterator last) {
        const auto i = static_cast<std::size_t>(first - begin());
        const auto j = static_cast<std::size_t>(last - begin());
        std::copy(begin() + j, end(), begin() + i);
        count -= static_cast<uint32_t>(j - i);
        return begin() + i;
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }

  private:
    void take(windingPoints& other) {
        if (other.heap) {
            heap = std::move(other.heap);
            room = other.room;
        } else {
            heap.reset();
            std::copy(other.local, other.local + other.count, local);
        }
        count = other.count;
        other.count = 0;
    }

    std::unique_ptr<windingPoint[]> heap; // none while the points fit in `local`
    uint32_t count = 0;
    uint32_t room = 0; // the heap's capacity
    windingPoint local[INLINE_POINTS];
};

struct winding {
    windingPoints points; // at most MAX_POINTS_ON_WINDING

    int numpoints() const { return static_cast<int>(points.size()); }
};

// A face's winding, held inside the face rather than on the heap: it is used like the pointer
// it replaces (none, or the winding), and a winding made elsewhere is moved into it.
class windingSlot {
  public:
    windingSlot() = default;
    windingSlot(std::unique_ptr<winding> w) { *this = std::move(w); }
    windingSlot(const windingSlot&) = default;
    windingSlot& operator=(const windingSlot&) = default;
    windingSlot& operator=(std::unique_ptr<winding> w) {
        if (w) {
            value = std::move(*w);
            present = true;
        } else {
            reset();
        }
        return *this;
    }
    windingSlot& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // An empty winding in the slot, keeping the storage of the one it replaces.
    winding& emplace() {
        value.points.clear();
        present = true;
        return value;
    }
    void reset() {
        value.points = windingPoints();
        present = false;
    }
    winding* get() { return present ? &value : nullptr; }
    const winding* get() const { return present ? &value : nullptr; }
    winding* operator->() { return &value; }
    const winding* operator->() const { return &value; }
    winding& operator*() { return value; }
    const winding& operator*() const { return value; }
    explicit operator bool() const { return present; }
    friend bool operator==(const windingSlot& s, std::nullptr_t) { return !s.present; }

  private:
    winding value;
    bool present = false;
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
