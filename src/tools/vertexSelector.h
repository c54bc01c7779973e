#pragma once
// The touch-up tool: the brush selector's left button (pick, move, band) with the corners of the
// selected brushes shown, the marked ones in red; a band marks corners; the right button drags the
// marked corners, after which the moved faces are checked for planarity and the brushes for
// convexity.

#include "tools/brushSelector.h"

class vertexSelector : public brushSelector {
  public:
    explicit vertexSelector(toolSet& owner);

    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void mouseUp(pos& view, int x, int y, int button) override;
    void doubleClick(pos& view, int x, int y, int button) override;
    void select(pos& view, entity* e, bool toggle) override;
    std::string caption() const override;
    // Ends the drag; ends the map camera's touch-up mode too (the brush selector takes over).
    void cancel(pos& view) override;
    void drawSelection(pos& view, drawContext& ctx) override;
    void insertPrimitive(pos& view, int x, int y) override;
    bool allowsMatrix() const override;
    bool worksOnVertices() const override;
    void selectAllVertices(pos& view) override;
    void invertVertices(pos& view) override;
    bool dragsIn(const pos& view) const override;
    tool* leftAreaTool() const override;
    tool* rightAreaTool() const override;

    // The marked vertex nearest to the right-button press ((0, 0, 0) with none marked).
    vec3 anchor{0, 0, 0};

    // The marker pixels of the preview for the pointer at (x, y): each marked vertex moved by the
    // drag's delta, sorted by x + y, runs of equal pixels dropped.
    std::vector<canvasPoint> markerPixels(const pos& view, int x, int y) const;

  private:
    // The displacement the drag gives for the pointer at (x, y): the snapped pointer minus the
    // anchor on the view axes, 0 in depth.
    vec3 dragDelta(const pos& view, int x, int y) const;
    void endVertexDrag(pos& view);

    pos* vertexView = nullptr;
};
