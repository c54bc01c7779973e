#pragma once
// The base of the small temporary tools (the camera positioner, the path layer, the rubber-band
// selectors, the creation tools): every slot does nothing, except that a selection change made
// while one is current (a click in the 3D camera, an inserted entity) still changes the
// selection.

#include "tools/tool.h"

class plainTool : public tool {
  public:
    using tool::tool;

    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseUp(pos& view, int x, int y, int button) override;
    void doubleClick(pos& view, int x, int y, int button) override;
    void viewActivated(pos& view) override;
    void select(pos& view, entity* e, bool toggle) override;
    void cancel(pos& view) override;
    void drawSelection(pos& view, drawContext& ctx) override;
    void insertPrimitive(pos& view, int x, int y) override;
    void deleteSelection(pos& view) override;
    void group(pos& view) override;
    void ungroup(pos& view) override;
    void undrawSelection(pos& view, entity* e, bool toggle) override;
    void copy(pos& view) override;
    void paste(pos& view) override;
    void cut(pos& view) override;
    void selectNone(pos& view) override;
    void csgSubtract(pos& view) override;
    void csgIntersect(pos& view) override;
    void hollow(pos& view) override;
    void classChosen(pos& view, int index) override;
};
