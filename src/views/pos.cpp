/*
 * Keeps the state of one 2D map view: the two map axes it shows, its origin, scale and grid, and
 * the window that displays them. The origin is the map coordinate at pixel 0, and a scale is map
 * units per pixel, negative for v so that v grows upward. Zooming, scrolling and panning change
 * these numbers, then refresh the scroll bars and redraw or shift the window's content. Without a
 * window the client size counts as 0 by 0. Through owner, a view finds the other views of its map
 * to read their depth position and grid, and to pass on grid changes and status text.
 */
#include "views/pos.h"

#include "document/bounds.h"
#include "document/mapEntity.h"
#include "edit/selectionTransform.h"
#include "views/viewList.h"
#include "views/windowArrangement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Float to integer conversion is undefined for NaN and for values outside the integer's range, so
// NaN becomes 0 and large values stop at the nearest limit. 2147483520 is the largest float below
// 2^31.
int32_t truncInt(float value) {
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int16_t saturate16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

// Snapping in 32-bit two's complement: add half a step, clear the low bits.
int32_t snapTo(int32_t value, uint8_t exponent) {
    // With exponent 3 the step is 8 and half is 4: 11 becomes 15 and then 8, while 12 becomes 16.
    // Ties go upward for negative values too, so -12 becomes -8. Exponent 0 leaves the value
    // unchanged.
    const uint32_t half = exponent > 0 ? (1u << (exponent - 1)) : 0u;
    const uint32_t mask = ~((1u << exponent) - 1u);
    return static_cast<int32_t>((static_cast<uint32_t>(value) + half) & mask);
}

// The zoom keys stop when halving a scale would reach 1/64 map unit per pixel.
bool canHalve(float scale) {
    // The comparison is strict: 1/16 may still be halved to 1/32, but 1/32 may not go to 1/64. The
    // sign is ignored because v scales are negative.
    return std::fabs(scale) * 0.5f > 0.015625f;
}

const char AXIS_LETTERS[3] = {'X', 'Y', 'Z'};

} // namespace

pos::pos() = default;

pos::~pos() = default;

void pos::setTop() {
    setAxes(0, 1);
}
void pos::setFront() {
    setAxes(0, 2);
}
void pos::setSide() {
    setAxes(1, 2);
}

void pos::setAxes(int u, int v) {
    orienu = static_cast<uint8_t>(u);
    orienv = static_cast<uint8_t>(v);
    // Map v grows upward on the screen in every 2D view. Setting the axes twice must not flip it
    // back, so the sign is set rather than toggled.
    scaleV = -std::fabs(scaleV);
    // depthAxis works from orienu and orienv, so both must be set before this call.
    const int d = depthAxis();
    moveMask = static_cast<uint8_t>(moveMask & ~(1u << d));
    depthMask = {0, 0, 0};
    depthMask[static_cast<std::size_t>(d)] = 1.0f;
}

// The map axis the view looks along, which is the one that is neither u nor v. For axes 0 and 1
// the first guess, 1, is already v, so the answer is 2; for 0 and 2 the guess 1 stands.
int pos::depthAxis() const {
    const int d = (orienu + 1) % 3;
    return d == orienv ? (orienv + 1) % 3 : d;
}

std::array<int32_t, 4> pos::screenRect(const vec3& mins, const vec3& maxs) const {
    int32_t l = screenU(mins[orienu]);
    int32_t t = screenV(mins[orienv]);
    int32_t r = screenU(maxs[orienu]);
    int32_t b = screenV(maxs[orienv]);
    // With a negative scale the larger map coordinate has the smaller pixel coordinate, so the
    // edges are put in order for callers that need left <= right and top <= bottom.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    return {l, t, r, b};
}

int32_t pos::snapU(int32_t value) const {
    return snapTo(value, gridExpU);
}
int32_t pos::snapV(int32_t value) const {
    return snapTo(value, gridExpV);
}

int32_t pos::centreU() const {
    return (mapU(0) + mapU(clientSize().first)) / 2;
}
int32_t pos::centreV() const {
    return (mapV(0) + mapV(clientSize().second)) / 2;
}

// The middle of what another view of the same map shows along this view's depth axis. The first
// view with that axis as u or v decides; this view cannot match itself. Without an owner or such a
// view the answer is 0.
int32_t pos::depthCentre() const {
    if (!owner)
        return 0;
    const int d = depthAxis();
    for (pos* other : owner->viewsOf(map)) {
        if (other->orienu == d)
            return other->centreU();
        if (other->orienv == d)
            return other->centreV();
    }
    return 0;
}

int32_t pos::depthGrid() const {
    if (owner) {
        const int d = depthAxis();
        for (pos* other : owner->viewsOf(map)) {
            if (other->orienu == d)
                return other->gridU();
            if (other->orienv == d)
                return other->gridV();
        }
    }
    // No other view shows the depth axis, so this view's own u grid stands in.
    return gridU();
}

std::pair<int, int> pos::clientSize() const {
    return window ? window->clientSize() : std::pair{0, 0};
}

std::pair<int, int> pos::frameClientSize() const {
    return window ? window->frameClientSize() : std::pair{0, 0};
}

bool pos::barShown() const {
    return window && window->barShown();
}

void pos::invalidate(bool erase) const {
    if (window)
        window->invalidate(erase);
}

void pos::centreOn(const vec3& point) {
    const auto [w, h] = clientSize();
    // The span keeps the sign of the scale, which makes one formula serve both axes. With 400
    // pixels at scale -1 the span is -400 and the half -200, so centring on v = 100 puts 300 at
    // the top edge.
    const int halfWidth = saturate16(mapU(w) - mapU(0)) / 2;
    const int halfHeight = saturate16(mapV(h) - mapV(0)) / 2;
    originU = trunc16(point[orienu] - static_cast<float>(halfWidth));
    originV = trunc16(point[orienv] - static_cast<float>(halfHeight));
    updateScrollBars();
    invalidate(false);
}

void pos::zoomToBounds(const vec3& mins, const vec3& maxs) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(mins[axis] <= maxs[axis]))
            return;
    const auto [w, h] = clientSize();
    // A window too small for the margin would give an infinite or negative need; one pixel
    // keeps the scale finite, and the doubling stops at a scale no window needs.
    const float needU = (maxs[orienu] - mins[orienu]) / static_cast<float>(std::max(w - 20, 1));
    const float needV = (maxs[orienv] - mins[orienv]) / static_cast<float>(std::max(h - 20, 1));
    // Doubles from 1/16 until the scale covers the need, so an extent of 3000 units over 500
    // usable pixels needs 6 and gets 8.
    auto fit = [](float need) {
        float s = 0.0625f;
        while (s < std::fabs(need) && s < 1024.0f)
            s *= 2;
        return s;
    };
    // Both axes take the larger result, so the bounds fit in both directions without distortion;
    // copysign keeps each axis's direction.
    const float s = std::max(fit(needU), fit(needV));
    scaleU = std::copysign(s, scaleU);
    scaleV = std::copysign(s, scaleV);
    // Has to follow the new scales, since centreOn measures the visible span with them.
    centreOn({(mins[0] + maxs[0]) / 2, (mins[1] + maxs[1]) / 2, (mins[2] + maxs[2]) / 2});
    updateCaption();
    updateScrollBars();
    invalidate(true);
}

// The entity whose tree the view shows. When the stored reference no longer resolves, the view
// falls back to the whole map.
entity* pos::rootEntity() const {
    if (entity* e = root.resolve())
        return e;
    return map;
}

// A null entity, or a view without a map, clears the reference, which makes rootEntity answer the
// map again.
void pos::setRoot(entity* e) {
    root = map && e ? map->refTo(e) : entityRef();
}

void pos::zoomToMap() {
    vec3 mins;
    vec3 maxs;
    entity* shown = rootEntity();
    if (shown && entityBounds(*shown, mins, maxs))
        zoomToBounds(mins, maxs);
}

void pos::zoomToSelection() {
    vec3 mins;
    vec3 maxs;
    if (map && selectionBounds(*map, mins, maxs))
        zoomToBounds(mins, maxs);
}

bool pos::zoomIn() {
    const auto [w, h] = frameClientSize();
    bool changed = false;
    if (canHalve(scaleU)) {
        scaleU *= 0.5f;
        // Moving the origin by half the window at the new scale keeps the centre still: origin 0,
        // 400 pixels and scale 1 have their centre at 200, and so do origin 100 and scale 0.5.
        // Each axis halves only if its own scale allows it.
        originU = trunc16(static_cast<float>(originU) + static_cast<float>(w / 2) * scaleU);
        changed = true;
    }
    if (canHalve(scaleV)) {
        scaleV *= 0.5f;
        originV = trunc16(static_cast<float>(originV) + static_cast<float>(h / 2) * scaleV);
        changed = true;
    }
    if (changed) {
        updateCaption();
        updateScrollBars();
        invalidate(true);
    }
    return changed;
}

bool pos::zoomOut() {
    const auto [w, h] = clientSize();
    // Refused for both axes when the doubled scale would make the window span 10000 units or more
    // on either one.
    if (!(std::fabs(static_cast<float>(w) * scaleU * 2) < 10000.0f &&
          std::fabs(static_cast<float>(h) * scaleV * 2) < 10000.0f))
        return false;
    // The origins must move before the scales double, because the shift that keeps the centre is
    // half the window at the old scale.
    originV = trunc16(static_cast<float>(originV) - static_cast<float>(h / 2) * scaleV);
    originU = trunc16(static_cast<float>(originU) - static_cast<float>(w / 2) * scaleU);
    scaleU *= 2;
    scaleV *= 2;
    updateCaption();
    updateScrollBars();
    invalidate(true);
    return true;
}

bool pos::zoomAt(int x, int y, bool out) {
    // The point under the pixel has to be read before the origin and scales change.
    const float pu = static_cast<float>(mapU(x));
    const float pv = static_cast<float>(mapV(y));
    const auto [w, h] = frameClientSize();
    bool zoomed = false;
    if (!out) {
        if (canHalve(scaleU) && canHalve(scaleV)) {
            scaleU *= 0.5f;
            scaleV *= 0.5f;
            zoomed = true;
        }
    } else if (std::fabs(static_cast<float>(w) * scaleU * 2) < 10000.0f &&
               std::fabs(static_cast<float>(h) * scaleV * 2) < 10000.0f) {
        scaleU *= 2;
        scaleV *= 2;
        zoomed = true;
    }
    // The point is brought to the middle of the window even when a limit stops the zoom; a false
    // result means only that the scales stayed the same.
    originU = trunc16(pu - static_cast<float>(w) * scaleU * 0.5f);
    originV = trunc16(pv - static_cast<float>(h) * scaleV * 0.5f);
    updateCaption();
    updateScrollBars();
    invalidate(true);
    return zoomed;
}

void pos::initialPlacement() {
    const auto [w, h] = clientSize();
    // Puts map coordinate 0 in the middle: 400 pixels at scale 1 give an origin of -200. For v,
    // the height is first reduced by 16 pixels. resized then applies the limits and refreshes the
    // window.
    originU = trunc16(-static_cast<float>(w / 2) * scaleU);
    originV = trunc16(-static_cast<float>((h - 16) / 2) * scaleV);
    resized();
}

void pos::resized() {
    const auto [w, h] = clientSize();
    // Both scales halve together, which keeps their ratio. At 1000 pixels, scale 4 gives 16000 and
    // is halved to 2, which gives 8000 and ends the loop. Reaching MIN_SCALE on either axis ends
    // it too.
    while ((std::fabs(4 * scaleU * static_cast<float>(w)) >= 10000.0f ||
            std::fabs(4 * scaleV * static_cast<float>(h)) >= 10000.0f) &&
           std::fabs(scaleU) > MIN_SCALE && std::fabs(scaleV) > MIN_SCALE) {
        scaleU *= 0.5f;
        scaleV *= 0.5f;
    }
    // Move each origin inward in steps of one pixel's worth (at least one unit, so that scales
    // below 1 still make progress) until both window edges are inside the limits. The scale loop
    // above keeps the window narrower than the range, so the two conditions never both fail;
    // the step count is bounded all the same.
    auto pull = [](int16_t& origin, float scale, int extent, auto edge) {
        const int step = std::max(1, static_cast<int>(std::fabs(scale)));
        for (int i = 0; i < 4 * VIEW_LIMIT; ++i) {
            if (edge(origin, 0) < -VIEW_LIMIT)
                origin = saturate16(origin + step);
            else if (edge(origin, extent) > VIEW_LIMIT)
                origin = saturate16(origin - step);
            else
                break;
        }
    };
    // The origin is a parameter because pull changes it between tests and needs the edge for the
    // value it has just tried.
    auto edgeU = [this](int16_t o, int x) {
        return roundAway(static_cast<float>(o) + static_cast<float>(x) * scaleU);
    };
    auto edgeV = [this](int16_t o, int y) {
        return roundAway(static_cast<float>(o) + static_cast<float>(y) * scaleV);
    };
    pull(originU, scaleU, w, edgeU);
    pull(originV, scaleV, h, edgeV);
    updateScrollBars();
    invalidate(false);
}

void pos::scrollBar(int axis, scrollKind kind, int position) {
    int16_t& origin = axis == 0 ? originU : originV;
    const float scale = axis == 0 ? scaleU : scaleV;
    int32_t change = 0;
    switch (kind) {
    case scrollKind::lineUp:
        // Steps are measured in pixels and multiplied by the signed scale, so "up" moves toward
        // the top of the screen on the v axis although map v increases that way. A line is 10
        // pixels and a page about 100.
        change = -truncInt(10 * scale);
        break;
    case scrollKind::lineDown:
        change = truncInt(10 * scale);
        break;
    case scrollKind::pageUp:
        change = -truncInt(static_cast<float>(truncInt(90 * scale)) + 10 * scale);
        break;
    case scrollKind::pageDown:
        change = truncInt(static_cast<float>(truncInt(90 * scale)) + 10 * scale);
        break;
    case scrollKind::thumb: {
        // Undoes the position mapping of updateScrollBars, which is mirrored for a negative scale.
        // Both must change together.
        const int32_t target = scale > 0 ? position - VIEW_LIMIT : VIEW_LIMIT - position;
        const float twoPixels = 2 * std::fabs(scale);
        // The thumb moves the origin in whole steps of two pixels: at scale 1 a distance of 5
        // units becomes 4.
        change = truncInt(std::trunc(static_cast<float>(target - origin) / twoPixels) * twoPixels);
        break;
    }
    }
    const int32_t target = std::clamp<int32_t>(origin + change, -VIEW_LIMIT, VIEW_LIMIT);
    // Taken again after clamping, so that the content shifts by the distance the origin really
    // moved.
    change = target - origin;
    if (change == 0)
        return;
    origin = static_cast<int16_t>(target);
    updateScrollBars();
    if (window) {
        // The content moves opposite to the origin. At scale -2 a line down changes the origin by
        // -20, and the content moves by -10 pixels, which is up.
        const int32_t pixels = roundAway(-static_cast<float>(change) / scale);
        if (axis == 0)
            window->scrollContent(pixels, 0);
        else
            window->scrollContent(0, pixels);
    }
}

void pos::arrowScroll(int dx, int dy) {
    auto step = [this](int16_t& origin, float scale, int direction, bool horizontal) {
        if (direction == 0)
            return;
        const int32_t target = origin + truncInt(20 * static_cast<float>(direction) * scale);
        // A step that would reach the limit is refused as a whole with a beep, not shortened. The
        // axes are handled separately, so one may scroll while the other beeps.
        if (target <= -VIEW_LIMIT || target >= VIEW_LIMIT) {
            if (window)
                window->beep();
            return;
        }
        origin = static_cast<int16_t>(target);
        if (window) {
            if (horizontal)
                window->scrollContent(-20 * direction, 0);
            else
                window->scrollContent(0, -20 * direction);
        }
        updateScrollBars();
    };
    step(originU, scaleU, dx, true);
    step(originV, scaleV, dy, false);
}

// Scrolls while the mouse is at or beyond a window edge and answers whether either axis moved.
// Unlike arrowScroll it stays silent at the limits.
bool pos::autoScroll(int x, int y) {
    const auto [w, h] = clientSize();
    bool moved = false;
    auto step = [&](int16_t& origin, float scale, int at, int extent, bool horizontal) {
        // The border zone is 3 pixels wide: in a window of 400 pixels, positions below 3 scroll
        // back and positions from 397 scroll forward.
        const int direction = at < 3 ? -1 : (at >= extent - 3 ? 1 : 0);
        if (direction == 0)
            return;
        const int32_t target = origin + truncInt(20 * static_cast<float>(direction) * scale);
        if (target <= -VIEW_LIMIT || target >= VIEW_LIMIT)
            return;
        origin = static_cast<int16_t>(target);
        updateScrollBars();
        if (window) {
            if (horizontal)
                window->scrollContent(-20 * direction, 0);
            else
                window->scrollContent(0, -20 * direction);
        }
        moved = true;
    };
    step(originU, scaleU, x, w, true);
    step(originV, scaleV, y, h, false);
    return moved;
}

// panPoint is the reference for the next panStep and also tells whether a pan is running; endPan
// puts NO_PAN into its x to finish.
void pos::beginPan(int x, int y) {
    panPoint = {x, y};
}

void pos::panStep(int x, int y) {
    if (!panning())
        return;
    // The view travels twice the mouse distance since the last step: 5 pixels at scale 1 move the
    // origin by 10 units and the content by -10 pixels.
    const int32_t du = truncInt(2 * static_cast<float>(x - panPoint.x) * scaleU);
    const int32_t dv = truncInt(2 * static_cast<float>(y - panPoint.y) * scaleV);
    originU = saturate16(originU + du);
    originV = saturate16(originV + dv);
    if (window && (du != 0 || dv != 0))
        window->scrollContent(roundAway(-static_cast<float>(du) / scaleU),
                              roundAway(-static_cast<float>(dv) / scaleV));
    updateScrollBars();
    panPoint = {x, y};
}

void pos::endPan() {
    panPoint.x = NO_PAN;
}

// Sets the grid of this view and, with shift, of the other views of the map. The spreading does
// not depend on whether this view changed, so calling it with the present values still brings the
// others into line.
void pos::setGridExp(uint8_t u, uint8_t v, bool shift) {
    const bool changed = u != gridExpU || v != gridExpV;
    gridExpU = u;
    gridExpV = v;
    if (changed) {
        updateCaption();
        invalidate(true);
    }
    if (!shift || !owner)
        return;
    for (pos* other : owner->viewsOf(map)) {
        if (other == this || (other->gridExpU == u && other->gridExpV == v))
            continue;
        other->gridExpU = u;
        other->gridExpV = v;
        other->updateCaption();
        other->invalidate(true);
    }
}

void pos::gridSmaller(bool shift) {
    // Each axis stops by itself at exponent 1, and an exponent of 0 stays 0. At the minimum the
    // call still goes through, so shift can still copy the grid to the other views.
    setGridExp(static_cast<uint8_t>(gridExpU > 1 ? gridExpU - 1 : gridExpU),
               static_cast<uint8_t>(gridExpV > 1 ? gridExpV - 1 : gridExpV), shift);
}

void pos::gridLarger(bool shift) {
    // If either axis would pass exponent 12, a snapping step of 4096 units, neither grows.
    if (gridExpU + 1 > 12 || gridExpV + 1 > 12)
        return;
    setGridExp(static_cast<uint8_t>(gridExpU + 1), static_cast<uint8_t>(gridExpV + 1), shift);
}

void pos::updateScrollBars() {
    if (!barShown())
        return;
    const auto [w, h] = clientSize();
    // The range covers -VIEW_LIMIT to VIEW_LIMIT shifted to start at 0, and the page size is the
    // visible span in map units. A negative scale mirrors the position, so the thumb moves down as
    // the origin falls.
    window->setScrollBar(0, 0, 2 * VIEW_LIMIT, truncInt(std::fabs(scaleU) * static_cast<float>(w)),
                         scaleU > 0 ? originU + VIEW_LIMIT : VIEW_LIMIT - originU);
    window->setScrollBar(1, 0, 2 * VIEW_LIMIT, truncInt(std::fabs(scaleV) * static_cast<float>(h)),
                         scaleV > 0 ? originV + VIEW_LIMIT : VIEW_LIMIT - originV);
}

std::string pos::captionText() const {
    if (!map)
        return {};
    // Scale is map units per pixel, so its inverse gives the percentage: scale 2 shows as 50% and
    // scale 0.5 as 200%. The u scale is used because it is positive where v is negative.
    const int zoom = trunc16(100.0f / scaleU);
    const char snapMark = (map->viewFlags & viewFlag::snap) ? 'S' : ' ';
    char text[64];
    if (map->viewFlags & viewFlag::grid)
        std::snprintf(text, sizeof text, "(%ix%i)%c%i%%", gridU(), gridV(), snapMark, zoom);
    else
        std::snprintf(text, sizeof text, "%c%i%%", snapMark, zoom);
    return text;
}

void pos::updateCaption() {
    if (!window || !map)
        return;
    window->showCaption(captionText());
}

void pos::setStatusText(const std::string& text) {
    if (!window)
        return;
    window->showStatus(text);
    if (window->barShown() || !owner)
        return;
    // A view without its bar lends the text to the first view of the map that shows one.
    for (pos* other : owner->viewsOf(map)) {
        // barShown is true only for a view that has a window, which makes the window access below
        // valid.
        if (other != this && other->barShown()) {
            other->window->showStatus(text);
            return;
        }
    }
}

namespace {
std::array<int, 4> arranged(arrangement kind, const pos& view, int width, int height) {
    const windowRect r =
        arrangeRect(kind, arrangedViewKind(view.orienu, view.orienv), width, height);
    return {r.x, r.y, r.width, r.height};
}
} // namespace

std::array<int, 4> pos::arrangeQuarters(int width, int height) const {
    return arranged(arrangement::quarters, *this, width, height);
}

std::array<int, 4> pos::arrangeXYLarge(int width, int height) const {
    return arranged(arrangement::xyLarge, *this, width, height);
}

std::array<int, 4> pos::arrange3DLarge(int width, int height) const {
    return arranged(arrangement::large3D, *this, width, height);
}

std::string viewTitle(const pos& view) {
    // The table is symmetric, so swapping the two axes gives the same name; the diagonal is for a
    // view whose axes are equal.
    static const char* const names[3][3] = {
        {"Invalid - possible error!", "Top", "Front"},
        {"Top", "Invalid - possible error!", "Side"},
        {"Front", "Side", "Invalid - possible error!"},
    };
    // Limits the index to the three rows and letters, whatever the axis fields hold.
    const int u = std::min<int>(view.orienu, 2);
    const int v = std::min<int>(view.orienv, 2);
    const std::string* message = view.map ? view.map->getKey("message") : nullptr;
    std::string title;
    title += AXIS_LETTERS[u];
    title += AXIS_LETTERS[v];
    title += "View (";
    title += names[u][v];
    title += "): ";
    // The map's "message" value ends the title. Axes 0 and 1 without that key give "XYView (Top):
    // Unnamed".
    title += message ? *message : std::string("Unnamed");
    return title;
}
