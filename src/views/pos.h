#pragma once
// One orthographic 2D view of a map: which two world axes it shows, how many map units a pixel
// covers, where its window's top-left corner is in the map, its grid and snapping, and the
// commands that zoom, scroll and centre it. The window that shows it is reached through
// posWindow, so everything here runs without a display.

#include "document/entityRef.h"
#include "geometry/vec3.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

class entity;
class mapEntity;
class viewList;

// The window side of a view: the drawing window and the bar of the frame around it. The Qt
// widget implements it; tests and the image renderer use headlessWindow.
class posWindow {
  public:
    virtual ~posWindow() = default;

    // Client size of the drawing window in pixels.
    virtual std::pair<int, int> clientSize() const = 0;
    // Client size of the frame window around it (drawing window plus bar).
    virtual std::pair<int, int> frameClientSize() const = 0;
    // Repaint the whole view: the map is drawn again. `erase` is kept for callers that say it.
    virtual void invalidate(bool erase) = 0;
    // Repaint the overlays only (rubber bands, drag previews) over the map already drawn.
    virtual void invalidateOverlay() = 0;
    // Repaint the selection display (and the overlays over it) over the map already drawn.
    virtual void invalidateSelection() { invalidateOverlay(); }
    // Move what is shown by (dx, dy) pixels; the uncovered strip is drawn again.
    virtual void scrollContent(int dx, int dy) = 0;
    // axis 0: horizontal bar, 1: vertical bar.
    virtual void setScrollBar(int axis, int minimum, int maximum, int page, int position) = 0;
    // Whether the frame's bar (labels, buttons, scroll bars) is shown.
    virtual bool barShown() const = 0;
    virtual void showCaption(const std::string& text) = 0;
    virtual void showStatus(const std::string& text) = 0;
    virtual void showCoords(const std::string& text) = 0;
    virtual void beep() = 0;
    // Put the pointer at the drawing window's pixel (x, y).
    virtual void warpPointer(int x, int y) = 0;
};

// A window with a fixed client size that remembers what it was told: the image renderer and
// tests use it.
class headlessWindow : public posWindow {
  public:
    headlessWindow(int width, int height) : width(width), height(height) {}
    std::pair<int, int> clientSize() const override { return {width, height}; }
    std::pair<int, int> frameClientSize() const override { return {width, height + barHeight}; }
    void invalidate(bool) override { ++invalidations; }
    void invalidateOverlay() override { ++overlayInvalidations; }
    void invalidateSelection() override { ++selectionInvalidations; }
    void scrollContent(int dx, int dy) override {
        scrolledX += dx;
        scrolledY += dy;
    }
    void setScrollBar(int axis, int minimum, int maximum, int page, int position) override {
        bars[static_cast<std::size_t>(axis & 1)] = {minimum, maximum, page, position};
    }
    bool barShown() const override { return shown; }
    void showCaption(const std::string& text) override { caption = text; }
    void showStatus(const std::string& text) override { status = text; }
    void showCoords(const std::string& text) override { coords = text; }
    void beep() override { ++beeps; }
    void warpPointer(int x, int y) override { warped = {x, y}; }

    int width;
    int height;
    int barHeight = 20;
    bool shown = true;
    int invalidations = 0;
    int overlayInvalidations = 0;
    int selectionInvalidations = 0;
    int scrolledX = 0;
    int scrolledY = 0;
    int beeps = 0;
    std::array<std::array<int, 4>, 2> bars{};
    std::pair<int, int> warped{0, 0};
    std::string caption;
    std::string status = "Ready";
    std::string coords;
};

// A point of two 32-bit integers.
struct viewPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Scrolling keeps a view's origin inside this many map units of 0.
constexpr int VIEW_LIMIT = 10000;
// The smallest scale: 1/32 map unit per pixel (3200%).
constexpr float MIN_SCALE = 0.03125f;
// panPoint.x of a view that is not panning.
constexpr int32_t NO_PAN = -10000;

// Map modes of a 2D view.
namespace mapModes {
constexpr uint8_t normal = 0;
constexpr uint8_t mipMap = 1;
constexpr uint8_t heights = 2;
constexpr uint8_t layerColour = 3;
} // namespace mapModes

// Float to signed 16 bits by truncation toward zero; values beyond the range stop at its ends
// instead of wrapping, so a far point never lands on the other side of the map. (Inline: every
// point of every face drawn goes through it.)
inline int16_t trunc16(float value) {
    if (value >= 32767.0f)
        return 32767;
    if (value <= -32768.0f)
        return -32768;
    if (!(value == value))
        return 0;
    return static_cast<int16_t>(value);
}

// Nearest integer, halves away from zero; beyond the 32-bit range the pixel is far off any
// window either way, and keeps its sign.
inline int32_t roundAway(float value) {
    const float r = value < 0 ? value - 0.5f : value + 0.5f;
    if (r > -2147483648.0f && r < 2147483520.0f)
        return static_cast<int32_t>(r); // truncates toward zero
    if (!(r == r))
        return 0;
    return r > 0 ? 2147483647 : -2147483647 - 1;
}

class pos {
  public:
    pos();
    virtual ~pos();
    pos(const pos&) = delete;
    pos& operator=(const pos&) = delete;

    float scaleU = 4.0f;
    float scaleV = 4.0f;
    int16_t originU = 0;
    int16_t originV = 0;
    uint8_t orienu = 0;
    uint8_t orienv = 1;
    uint8_t gridExpU = 6;
    uint8_t gridExpV = 6;
    mapEntity* map = nullptr;
    // The entity the view shows (the map, or a group opened as the leading group). Held as a
    // reference: an edit replaces the group by a copy, and a root that is gone shows the map.
    entityRef root;
    entity* rootEntity() const;
    void setRoot(entity* e);
    std::array<float, 3> depthMask{0, 0, 1};
    viewPoint snap;
    viewPoint panPoint{NO_PAN, 0};
    uint8_t angleStep = 15;
    uint8_t moveMask = 7;
    uint8_t mapMode = mapModes::normal;
    int16_t heightMin = 0;
    int16_t heightMax = 0;
    // The window that shows this view; none until the map window has made it.
    posWindow* window = nullptr;

    // The list that holds this view (set by viewList::add), none for a view of its own.
    viewList* list() const { return owner; }

    // Axes.
    void setTop();
    void setFront();
    void setSide();
    void setAxes(int u, int v);
    int depthAxis() const;

    // Conversions between pixels of the drawing window and map units.
    int32_t screenU(float u) const {
        return roundAway(static_cast<float>(static_cast<int32_t>(trunc16(u)) - originU) / scaleU);
    }
    int32_t screenV(float v) const {
        return roundAway(static_cast<float>(static_cast<int32_t>(trunc16(v)) - originV) / scaleV);
    }
    int32_t mapU(int32_t x) const {
        return roundAway(static_cast<float>(originU) + static_cast<float>(x) * scaleU);
    }
    int32_t mapV(int32_t y) const {
        return roundAway(static_cast<float>(originV) + static_cast<float>(y) * scaleV);
    }
    // Pixel rectangle (left, top, right, bottom) of a world box.
    std::array<int32_t, 4> screenRect(const vec3& mins, const vec3& maxs) const;
    int32_t snapU(int32_t value) const;
    int32_t snapV(int32_t value) const;
    int32_t gridU() const { return 1 << gridExpU; }
    int32_t gridV() const { return 1 << gridExpV; }
    int32_t centreU() const;
    int32_t centreV() const;
    int32_t depthCentre() const;
    int32_t depthGrid() const;

    // Client sizes (0 x 0 without a window).
    std::pair<int, int> clientSize() const;
    std::pair<int, int> frameClientSize() const;
    bool barShown() const;

    // Placement and zoom.
    void centreOn(const vec3& point);
    void zoomToBounds(const vec3& mins, const vec3& maxs);
    void zoomToMap();
    void zoomToSelection();
    // Answer whether anything changed (nothing is repainted when not).
    bool zoomIn();
    bool zoomOut();
    // Zoom about the map point under pixel (x, y); `out` zooms out. Answers whether it zoomed.
    bool zoomAt(int x, int y, bool out);
    // The first placement after the drawing window got its size: map (0, 0) near the centre.
    void initialPlacement();
    // After a resize: keeps the scale finite and the origin inside the limits.
    void resized();

    // Scrolling. axis 0 = u, 1 = v.
    enum class scrollKind { lineUp, lineDown, pageUp, pageDown, thumb };
    void scrollBar(int axis, scrollKind kind, int position = 0);
    // An arrow key: dx, dy of -1, 0 or 1 in screen directions (dy = -1 is up on screen).
    void arrowScroll(int dx, int dy);
    // Auto-scroll while dragging near an edge; answers whether the view moved.
    bool autoScroll(int x, int y);
    // Space panning: begin with the pointer's position, step on every move, end on key-up.
    void beginPan(int x, int y);
    void panStep(int x, int y);
    void endPan();
    bool panning() const { return panPoint.x > NO_PAN; }

    // Grid size commands; `shift` gives the new pair to every other view of the map.
    void gridSmaller(bool shift);
    void gridLarger(bool shift);

    // Bar texts.
    void updateScrollBars();
    void updateCaption();
    void setStatusText(const std::string& text);
    std::string captionText() const;

    // Window arrangements: (left, top, width, height) of the frame in a client area W x H.
    virtual std::array<int, 4> arrangeQuarters(int width, int height) const;
    virtual std::array<int, 4> arrangeXYLarge(int width, int height) const;
    virtual std::array<int, 4> arrange3DLarge(int width, int height) const;

    void invalidate(bool erase) const;

  private:
    friend class viewList;
    void setGridExp(uint8_t u, uint8_t v, bool shift);
    viewList* owner = nullptr;
};

// screenU and screenV of a view for many points: the same results, with the division by a scale
// that is a power of two (as every zoom step keeps it) done as an exact multiplication.
class screenProjection {
  public:
    explicit screenProjection(const pos& view)
        : originU(view.originU), originV(view.originV), scaleU(view.scaleU), scaleV(view.scaleV),
          inverseU(exactInverse(view.scaleU)), inverseV(exactInverse(view.scaleV)) {}
    int32_t u(float value) const {
        const float d = static_cast<float>(static_cast<int32_t>(trunc16(value)) - originU);
        return roundAway(inverseU != 0 ? d * inverseU : d / scaleU);
    }
    int32_t v(float value) const {
        const float d = static_cast<float>(static_cast<int32_t>(trunc16(value)) - originV);
        return roundAway(inverseV != 0 ? d * inverseV : d / scaleV);
    }

  private:
    // 1 / s when that is exact (s a power of two), else 0.
    static float exactInverse(float s) {
        int exponent = 0;
        const float mantissa = std::frexp(s, &exponent);
        return (mantissa == 0.5f || mantissa == -0.5f) ? 1.0f / s : 0.0f;
    }
    int32_t originU;
    int32_t originV;
    float scaleU;
    float scaleV;
    float inverseU;
    float inverseV;
};

// The title of a 2D view's frame: "XYView (Top): Unnamed".
std::string viewTitle(const pos& view);
