#pragma once
// What the 2D views ask of the current editing tool: mouse and keys the view does not handle
// itself, whether entity details and brush centres are drawn, the pen of entity boxes, and the
// overlays (selection display and drag previews) drawn over the map. Every operation has the
// base behaviour, so a tool overrides only what it does differently.

#include "platform/canvas.h"

#include <optional>

class drawContext;
class entity;
class pos;

class viewTool {
  public:
    virtual ~viewTool() = default;

    // button: 1 left, 2 right or middle. buttons in mouseMove: 1 left held, else 2 right held,
    // else 0.
    virtual void mouseDown(pos& view, int x, int y, int button);
    // Base: auto-scroll while a button is held (Space not held).
    virtual void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld);
    virtual void mouseUp(pos& view, int x, int y, int button);
    virtual void doubleClick(pos& view, int x, int y, int button);
    // Base: when the view is zoomed in far enough (scaleU below 8).
    virtual bool showsEntityDetails(const pos& view) const;
    // The pen of point-entity boxes; none: each class draws its own colour. Base: the grey box pen.
    virtual std::optional<pen> entityBoxPen() const;
    // Back to idle from any drag; overlays go.
    virtual void cancel(pos& view);
    // Drag previews (rubber bands), drawn after the selection.
    virtual void drawOverlay(pos& view, canvas& dc);
    // The selection display, drawn over the map with the paint's settings.
    virtual void drawSelection(pos& view, drawContext& ctx);
    // The Insert key at pixel (x, y).
    virtual void insertPrimitive(pos& view, int x, int y);
    // Whether keys bound to entities insert them in this tool.
    virtual bool acceptsBindings() const;
    // A bound key: insert a copy of `proto` at pixel (x, y).
    virtual void insertEntityAtPixel(pos& view, int x, int y, const entity& proto);
    // Brush centre markers are drawn.
    virtual bool showsHandles() const;
    // A drag of this tool is under way in `view`: a view that closes, or whose window loses the
    // mouse, cancels it first.
    virtual bool dragsIn(const pos& view) const;
};
