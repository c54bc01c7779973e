/*
 * Gives slots of the tool interface empty bodies, so a tool built on this base writes just the
 * ones it reacts to. A selection change is the exception and goes to the selection tools' shared
 * code.
 */
#include "tools/plainTool.h"

#include "tools/selector.h"
#include "views/pos.h"

void plainTool::mouseDown(pos&, int, int, int) {}
void plainTool::mouseUp(pos&, int, int, int) {}
void plainTool::doubleClick(pos&, int, int, int) {}
void plainTool::viewActivated(pos&) {}
void plainTool::select(pos& view, entity* e, bool toggle) {
    // Without a map the request is dropped.
    if (view.map)
        selector::changeSelection(*view.map, e, toggle, false);
}
void plainTool::cancel(pos&) {}
void plainTool::drawSelection(pos&, drawContext&) {}
void plainTool::insertPrimitive(pos&, int, int) {}
void plainTool::deleteSelection(pos&) {}
void plainTool::group(pos&) {}
void plainTool::ungroup(pos&) {}
void plainTool::undrawSelection(pos&, entity*, bool) {}
void plainTool::copy(pos&) {}
void plainTool::paste(pos&) {}
void plainTool::cut(pos&) {}
void plainTool::selectNone(pos&) {}
void plainTool::csgSubtract(pos&) {}
void plainTool::csgIntersect(pos&) {}
void plainTool::hollow(pos&) {}
void plainTool::classChosen(pos&, int) {}
