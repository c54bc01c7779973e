#pragma once
// A place in the tool list for the tools that come with their own work (the camera positioner,
// the touch-up tool with its vertex band, the path layer): listed with their captions and
// pictures so the list keeps its order, never made current (the tool selector greys them and
// their commands do nothing) until the real tool takes the place.

#include "tools/tool.h"

class laterTool : public tool {
  public:
    laterTool(toolSet& owner, int picture, std::string name, bool vertices = false);

    std::string caption() const override;
    bool worksOnVertices() const override;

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

  private:
    std::string name;
    bool vertices;
};
