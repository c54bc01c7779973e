#pragma once
// The brush selector and the brush handle tool: picking brushes (Shift for the one below,
// Control to add), the selection display with its handles, and the drags inside the box and on
// its handles that move, scale, rotate, skew and bevel the selection.

#include "tools/brushHandles.h"
#include "tools/selector.h"

// dragDX of a tool with no drag under way.
constexpr int32_t NO_DRAG = -32767;

class brushSelector : public selector {
  public:
    brushSelector(toolSet& owner, int picture = toolPicture::brushSelector);

    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void mouseUp(pos& view, int x, int y, int button) override;
    void doubleClick(pos& view, int x, int y, int button) override;
    void select(pos& view, entity* e, bool toggle) override;
    std::string caption() const override;
    void cancel(pos& view) override;
    void drawSelection(pos& view, drawContext& ctx) override;
    void insertPrimitive(pos& view, int x, int y) override;
    void group(pos& view) override;
    void ungroup(pos& view) override;
    bool acceptsBindings() const override;
    bool needsRepaintAfter(const tool* old, const pos& view) const override;
    bool dragsIn(const pos& view) const override;

    // The picking and selecting of a click at map point (u, v).
    virtual void clickAt(int32_t u, int32_t v, int button, pos& view);
    // The area selector that takes over a drag started on empty space.
    virtual tool* leftAreaTool() const;
    virtual tool* rightAreaTool() const;

    // The drag state (tests): dragDX is NO_DRAG while no drag is under way.
    int32_t dragDX = NO_DRAG;
    int32_t dragDY = 0;
    handleMode mode = handleMode::translate;
    handleKind kind = handleKind::scale;
    bool clickPicked = false;

  protected:
    bool dragging() const { return dragDX != NO_DRAG; }
    // A press at pixel (x, y): any drag before ends, the mouse is captured, the press recorded.
    void beginPress(pos& view, int x, int y);
    // A translate drag of the selection from the press at (u, v).
    void beginTranslate(pos& view, int32_t u, int32_t v);
    // A pick found nothing: the area selector of the button takes the press over.
    void handOver(pos& view, tool* area, int x, int y, int button);
    void endDrag(pos& view);

  private:
    bool beginHandleDrag(pos& view, int x, int y);
    void preview(pos& view, int x, int y);
    void apply(pos& view);
    void nextKind(pos& view);

    // The view of the drag, from button-down to button-up only.
    pos* dragView = nullptr;
    // The selection's box when the drag began.
    vec3 dragMins{0, 0, 0};
    vec3 dragMaxs{0, 0, 0};
    // The press point, and the start angle of a rotation.
    int32_t pressU = 0;
    int32_t pressV = 0;
    int startAngle = 0;
    int lastAngle = 0;
    // What the last preview showed, which the button-up applies.
    int32_t newU = 0;
    int32_t newV = 0;
    int angle = 0;
    int32_t amount = 0;
};

class handleTool : public brushSelector {
  public:
    explicit handleTool(toolSet& owner);
    std::string caption() const override;
    bool showsHandles() const override;
    bool needsRepaintAfter(const tool* old, const pos& view) const override;
    // Selects only by rubber band: a press outside the selection (or with Shift or Control)
    // starts one.
    void clickAt(int32_t u, int32_t v, int button, pos& view) override;
    tool* leftAreaTool() const override;
    tool* rightAreaTool() const override;
};
