/*
 * Supplies the default behaviour of an editing tool: most operations do nothing or answer false,
 * so a derived tool overrides just what it needs.
 */
#include "views/viewTool.h"

#include "views/mapDrawing.h"
#include "views/pos.h"

void viewTool::mouseDown(pos&, int, int, int) {}

// The tests run left to right, so the view scrolls only with a button held and Space up. The
// overlay is redrawn only when autoScroll answers true.
void viewTool::mouseMove(pos& view, int x, int y, int buttons, bool spaceHeld) {
    if (buttons != 0 && !spaceHeld && view.autoScroll(x, y) && view.window)
        view.window->invalidateOverlay();
}

void viewTool::mouseUp(pos&, int, int, int) {}
void viewTool::doubleClick(pos&, int, int, int) {}
bool viewTool::showsEntityDetails(const pos& view) const {
    return view.scaleU < 8;
}
std::optional<pen> viewTool::entityBoxPen() const {
    return viewPens::box;
}
void viewTool::cancel(pos&) {}
void viewTool::drawOverlay(pos&, canvas&) {}
void viewTool::drawSelection(pos&, drawContext&) {}
void viewTool::insertPrimitive(pos&, int, int) {}
bool viewTool::acceptsBindings() const {
    return false;
}
void viewTool::insertEntityAtPixel(pos&, int, int, const entity&) {}
bool viewTool::showsHandles() const {
    return false;
}
bool viewTool::dragsIn(const pos&) const {
    return false;
}
