#pragma once
// The entity selector: picks point entities by their class boxes, moves them by dragging,
// changes their class from the class menu of a double click, and inserts the "Default entity"
// with the Insert key.

#include "tools/selector.h"

class entitySelector : public selector {
  public:
    explicit entitySelector(toolSet& owner);

    void mouseDown(pos& view, int x, int y, int button) override;
    void mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) override;
    void mouseUp(pos& view, int x, int y, int button) override;
    void doubleClick(pos& view, int x, int y, int button) override;
    void select(pos& view, entity* e, bool toggle) override;
    std::string caption() const override;
    bool showsEntityDetails(const pos& view) const override;
    std::optional<pen> entityBoxPen() const override;
    void cancel(pos& view) override;
    void drawSelection(pos& view, drawContext& ctx) override;
    void insertPrimitive(pos& view, int x, int y) override;
    // The entity selector cannot group: the Properties flow says so.
    void group(pos& view) override;
    void ungroup(pos& view) override;
    bool acceptsBindings() const override;
    bool needsRepaintAfter(const tool* old, const pos& view) const override;
    bool dragsIn(const pos& view) const override;

  private:
    // The press's picking: answers whether the selection is empty afterwards.
    void pick(pos& view, int x, int y);
    // The new origin of `e` after a drag by (du, dv) on the view axes, as the button-up moves it.
    vec3 movedOrigin(const pos& view, const entity& e, int32_t du, int32_t dv, bool shift) const;

    pos* dragView = nullptr;
    int32_t pressU = 0;
    int32_t pressV = 0;
};

// Properties (Alt+Enter, the context menu, the entity selector's right button): one selected
// entity opens its properties; with more, "Cannot edit multiple entities. Group then edit?",
// and the tool's group on Yes.
void editProperties(tool& current, pos& view, toolHost& host);
