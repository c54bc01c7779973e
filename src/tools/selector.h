#pragma once
// The base of the tools that edit the selection: its own clipboard, Cut, Copy, Paste and Clear,
// the CSG commands and Hollow, and the selection change every selection tool makes.

#include "tools/tool.h"

class selector : public tool {
  public:
    using tool::tool;
    ~selector() override;

    void deleteSelection(pos& view) override;
    void copy(pos& view) override;
    void paste(pos& view) override;
    void cut(pos& view) override;
    void selectNone(pos& view) override;
    void csgSubtract(pos& view) override;
    void csgIntersect(pos& view) override;
    void hollow(pos& view) override;
    void viewActivated(pos& view) override;
    void undrawSelection(pos& view, entity* e, bool toggle) override;
    void classChosen(pos& view, int index) override;

    // The copies Copy keeps (none before the first Copy).
    const entity* clipboardContent() const { return clipboard.get(); }

    // The selection change of `select`: none without toggle clears; without toggle `e` becomes
    // the only selection; with toggle it is removed when selected, else appended (always
    // appended with `appendOnly`). Told to the views unless an edit is open, whose commit tells.
    static void changeSelection(mapEntity& map, entity* e, bool toggle, bool appendOnly);

  protected:
    // The selected entities of the view's map, drawn as selected in the normal pen.
    static void drawSelectedEntities(pos& view, drawContext& ctx);

  private:
    std::unique_ptr<entity> clipboard;
};
