#pragma once
// The camera's clicks reach the selectors here: a selection click in the 3D camera makes the brush
// or the entity selector current and hands the picked entity to the current tool, exactly as a
// click in a 2D view would. The editor derives from this for the dialogs.

#include "camera/pos3D.h"

class toolSet;

class toolCameraHost : public cameraHost {
  public:
    explicit toolCameraHost(toolSet& tools) : tools(tools) {}

    void useSelector(pos3D& camera, bool brushSelector) override;
    void select(pos3D& camera, entity* e, bool add) override;
    void touchUpEnded(pos3D& camera) override;
    // The current texture of the map's first archive; none without one.
    texture* currentTexture(mapEntity& map) override;

  protected:
    toolSet& tools;
};

// Touch up (Ctrl+U) for the map: without a 3D camera "You must have a 3D camera open"; otherwise
// the camera's touch-up mode goes on (the touch-up tool becomes current) or off (the brush
// selector takes over). False when refused.
bool switchTouchUp(toolSet& tools, mapEntity* map);

// L and I: "Select All Vertices" and "Invert Selection" of the vertex tools.
constexpr uint16_t MARK_ALL_COMMAND = 51732;
constexpr uint16_t INVERT_MARKS_COMMAND = 51733;
// When the current tool works on vertices, L or I (`id`) acts in `view`; false otherwise (the
// face dialogs may take the key then).
bool vertexCommand(toolSet& tools, uint16_t id, pos& view);
