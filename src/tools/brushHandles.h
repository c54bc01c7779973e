#pragma once
// The handles around the selection box of the brush tools: where they are, what a press on one
// starts, the pointer shape over it, and the arithmetic of the five drags (translate, scale,
// rotate, skew, bevel) shared by the preview and the apply.

#include "geometry/vec3.h"
#include "tools/toolHost.h"

#include <array>
#include <cstdint>

class pos;

// What the drag does.
enum class handleMode : uint8_t { scale = 0, translate = 1, rotate = 2, skew = 3, bevel = 4 };
// Which handles the selection box shows.
enum class handleKind : uint8_t { scale = 0, rotate = 1, skewBevel = 2 };

// Where a pixel lies on the 8-pixel handle grid around the box's pixel rectangle
// (left, top, right, bottom); the box is drawn 4 pixels outside it.
struct handleCells {
    bool left = false;
    bool right = false;
    bool top = false;
    bool bottom = false;
    bool middleX = false; // the column of the top and bottom middles
    bool middleY = false; // the row of the left and right middles

    bool corner() const { return (left || right) && (top || bottom); }
    bool topOrBottomMiddle() const { return middleX && (top || bottom); }
    bool sideMiddle() const { return middleY && (left || right); }
};
handleCells cellsAt(int x, int y, const std::array<int32_t, 4>& rect);

// A handle drag as the press starts it. `flagU`/`flagV`: +1 when the grabbed side is the
// minimum side on that axis, -1 the maximum side, 0 when the axis does not change. `fixed` is
// the view's `snap` point: the side that stays, the pivot of a rotation, or the skew markers.
constexpr int32_t SKEW_MARKER = 10001;
struct handleGrab {
    bool hit = false;
    handleMode mode = handleMode::scale;
    int32_t flagU = 0;
    int32_t flagV = 0;
    int32_t fixedU = 0;
    int32_t fixedV = 0;
};
// The handle under pixel (x, y) for the selection box mins..maxs and the kind shown; `centrePivot`
// (Shift) turns a rotation about the box's centre. No hit means a click.
handleGrab grabHandle(const pos& view, int x, int y, const vec3& mins, const vec3& maxs,
                      handleKind kind, bool centrePivot);
// The pointer shape over pixel (x, y); none off the handles.
bool handleCursor(const pos& view, int x, int y, const vec3& mins, const vec3& maxs,
                  handleKind kind, toolCursor& shape);

// The pointer's angle about a pivot in whole degrees 0..359, measured as the press measures it;
// `previous` when the pointer is on the pivot.
int pointerAngle(int32_t u, int32_t v, int32_t pivotU, int32_t pivotV, int previous);
// An angle 0..360 snapped to `step` (halves up): 7 gives 0 and 8 gives 15 with a step of 15.
int snapAngle(int angle, int step);

// The translate snapping offset of one axis: 0 when the press is nearer the minimum (the moved
// minimum lands on the grid), else minus the selection's extent modulo the grid (its maximum
// lands on the grid).
int32_t translateSnapOffset(float mins, float maxs, int32_t press, uint8_t gridExp);
