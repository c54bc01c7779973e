/*
 * Finds which handle of the selection box a pixel lies on and turns a press there into a
 * description of the drag. Both grabHandle and handleCursor go through cellsAt and test corners
 * before middles, so the pointer shape announces what a press would start. The remaining functions
 * are the arithmetic for rotating and for snapping a move. Nothing is stored between calls.
 */
#include "tools/brushHandles.h"

#include "tools/tool.h"
#include "views/pos.h"

#include <cmath>

namespace {

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Which side of the box the pointer holds on each axis: the minimum side is at the left (top)
// while the scale is positive, at the right (bottom) while it is negative.
bool minimumSideU(const pos& view, const handleCells& c) {
    // False when neither side cell is hit, so callers then treat the press as holding the maximum
    // side.
    return (view.scaleU > 0 && c.left) || (view.scaleU < 0 && c.right);
}
bool minimumSideV(const pos& view, const handleCells& c) {
    return (view.scaleV > 0 && c.top) || (view.scaleV < 0 && c.bottom);
}

} // namespace

// With left 100 and right 200, the left cell is column 12 (x 92..99), the right one 26 (x
// 204..211) and the middle 19 (x 148..155). Shifts are used because they round down below zero as
// well, where a division would make the cell around 0 twice as wide.
handleCells cellsAt(int x, int y, const std::array<int32_t, 4>& rect) {
    const int32_t l = rect[0], t = rect[1], r = rect[2], b = rect[3];
    const int32_t cx = (x + 4) >> 3;
    const int32_t cy = (y + 4) >> 3;
    handleCells c;
    c.left = cx == (l >> 3);
    c.right = cx == ((r + 8) >> 3);
    c.top = cy == (t >> 3);
    c.bottom = cy == ((b + 8) >> 3);
    c.middleX = cx == ((((l + r + 1) >> 1) + 4) >> 3);
    c.middleY = cy == ((((t + b + 1) >> 1) + 4) >> 3);
    return c;
}

handleGrab grabHandle(const pos& view, int x, int y, const vec3& mins, const vec3& maxs,
                      handleKind kind, bool centrePivot) {
    const handleCells c = cellsAt(x, y, view.screenRect(mins, maxs));
    const int u = view.orienu;
    const int v = view.orienv;
    const bool minU = minimumSideU(view, c);
    const bool minV = minimumSideV(view, c);
    handleGrab g;
    g.flagU = minU ? 1 : -1;
    // The side opposite the grabbed one stays put: on a box from 0 to 64, holding the minimum
    // gives flagU 1 and fixedU 64. These values are filled in even without a hit, so `hit` has to
    // be checked first.
    g.fixedU = truncated(minU ? maxs[u] : mins[u]);
    g.flagV = minV ? 1 : -1;
    g.fixedV = truncated(minV ? maxs[v] : mins[v]);
    // Corners are tested first because cells can coincide on a small box: with left and right both
    // 100, the middle and right columns are both 13.
    if (c.corner()) {
        g.hit = true;
        switch (kind) {
        case handleKind::scale:
            g.mode = handleMode::scale;
            break;
        case handleKind::rotate:
            g.mode = handleMode::rotate;
            if (centrePivot) {
                g.fixedU = truncated((mins[u] + maxs[u]) / 2);
                g.fixedV = truncated((mins[v] + maxs[v]) / 2);
            } else {
                // The corner across on u, on the same side on v.
                g.fixedV = truncated(minV ? mins[v] : maxs[v]);
            }
            break;
        // A bevel keeps the flags and the opposite corner as set above.
        case handleKind::skewBevel:
            g.mode = handleMode::bevel;
            break;
        }
        return g;
    }
    // Rotation has handles at the corners only, so a press on a middle counts as a click.
    if (kind == handleKind::rotate)
        return g;
    if (c.topOrBottomMiddle()) {
        g.hit = true;
        if (kind == handleKind::skewBevel) {
            // For a skew the fixed pair holds no map point: the marker sits on the axis along the
            // grabbed side, and the other value tells which side is held, 0 the minimum and 1 the
            // maximum.
            g.mode = handleMode::skew;
            g.fixedU = SKEW_MARKER;
            g.fixedV = minV ? 0 : 1;
        } else {
            g.mode = handleMode::scale;
            // A zero flag leaves this axis unchanged, so only v is scaled.
            g.flagU = 0;
        }
    } else if (c.sideMiddle()) {
        g.hit = true;
        if (kind == handleKind::skewBevel) {
            g.mode = handleMode::skew;
            g.fixedU = minU ? 0 : 1;
            g.fixedV = SKEW_MARKER;
        } else {
            g.mode = handleMode::scale;
            g.flagV = 0;
        }
    }
    return g;
}

// `shape` is written only when the result is true.
bool handleCursor(const pos& view, int x, int y, const vec3& mins, const vec3& maxs,
                  handleKind kind, toolCursor& shape) {
    const handleCells c = cellsAt(x, y, view.screenRect(mins, maxs));
    if (c.corner()) {
        switch (kind) {
        case handleKind::scale:
            // Chosen from the screen cells alone, as the arrows follow the diagonal on screen
            // whatever the sign of the scale.
            shape = (c.left && c.top) || (c.right && c.bottom) ? toolCursor::sizeNWSE
                                                               : toolCursor::sizeNESW;
            break;
        case handleKind::rotate:
            shape = toolCursor::rotate;
            break;
        case handleKind::skewBevel:
            shape = c.left ? toolCursor::right : toolCursor::left;
            break;
        }
        return true;
    }
    if (kind == handleKind::rotate)
        return false;
    const bool skew = kind == handleKind::skewBevel;
    if (c.topOrBottomMiddle()) {
        shape = skew ? toolCursor::sizeWE : toolCursor::sizeNS;
        return true;
    }
    if (c.sideMiddle()) {
        shape = skew ? toolCursor::sizeNS : toolCursor::sizeWE;
        return true;
    }
    return false;
}

// v counts downwards here: an offset of (10, -1) gives 5 and (10, 1) gives -5, which wraps to 355.
// atan covers only half a turn, so 180 is added for negative du: (-10, 1) gives 185. The cast
// drops the fraction before that addition.
int pointerAngle(int32_t u, int32_t v, int32_t pivotU, int32_t pivotV, int previous) {
    const double du = static_cast<double>(u) - pivotU;
    const double dv = static_cast<double>(v) - pivotV;
    if (du == 0 && dv == 0)
        return previous;
    int angle;
    if (du == 0)
        angle = dv > 0 ? -90 : 90; // the limits of atan(-dv / du)
    else
        angle = static_cast<int>(std::atan(-dv / du) * DEGREES_PER_RADIAN) + (du < 0 ? 180 : 0);
    // The value is at least -90 here, so adding one turn is enough.
    if (angle < 0)
        angle += 360;
    else if (angle >= 360)
        angle -= 360;
    return angle;
}

int snapAngle(int angle, int step) {
    if (step <= 0)
        return angle;
    // The result can be 360: with a step of 15, 353 gives (353 + 7) / 15 = 24 steps. The test
    // above also keeps a zero step out of the division.
    return ((angle + step / 2) / step) * step;
}

int32_t translateSnapOffset(float mins, float maxs, int32_t press, uint8_t gridExp) {
    const float at = static_cast<float>(press);
    // A press exactly halfway counts as nearer the maximum. With an extent of 0..100, a press at
    // 80 and gridExp 4, the result is -(100 & 15) = -4: a minimum snapped to 16 moves to 12, which
    // puts the maximum at 112, on the grid.
    if (maxs - at <= at - mins)
        return -(truncated(maxs - mins) & ((1 << gridExp) - 1));
    return 0;
}
