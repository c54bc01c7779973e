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
