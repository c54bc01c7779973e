#pragma once
// The two small temporary tools of the 2D views. The camera positioner places the map's 3D camera
// with two clicks: the first puts the camera there, the second turns it toward the clicked point.
// The path layer places up to 40 corners with left clicks; a right click asks for the path's name
// and lays a closed chain of "path_corner" entities, each targeting the next. Both return to their
// previous tool when they finish or are cancelled.

#include "tools/plainTool.h"

#include <vector>

class cameraPosition : public plainTool {
  public:
    explicit cameraPosition(toolSet& owner);

    std::string caption() const override;
    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void viewActivated(pos& view) override;
    void cancel(pos& view) override;

    // 0: waiting for the position click; 1: waiting for the look-at click.
    uint8_t positionerState = 0;
    // The pixel of the position click, where the rubber line starts.
    int32_t pressX = 0;
    int32_t pressY = 0;

  private:
    void finish();
};

// The most corners one path holds.
constexpr std::size_t MAX_PATH_CORNERS = 40;

class pathLay : public plainTool {
  public:
    explicit pathLay(toolSet& owner);

    std::string caption() const override;
    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void viewActivated(pos& view) override;
    void cancel(pos& view) override;

    // The corners placed so far, in world coordinates.
    std::vector<vec3> corners;
    int32_t lastCornerX = -1;
    int32_t lastCornerY = -1;
    int32_t pointerX = 0;
    int32_t pointerY = 0;

  private:
    // The name asked for, then the corners made, as one step; the last becomes the selection.
    void layPath(pos& view);
    void showPath(pos& view);
};
