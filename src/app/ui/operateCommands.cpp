// The Operate menu and the context menu's own commands: Matrix, Scale/Flip, the flips, CSG,
// Hollow, Group and Ungroup. Each ends the current tool's drag before it acts.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "app/ui/matrixDialog.h"
#include "app/ui/scaleDialog.h"
#include "document/mapEntity.h"
#include "edit/selectionTransform.h"
#include "platform/userPrompts.h"
#include "tools/toolSet.h"

namespace {

tool* currentTool(mainFrame& frame) {
    // The session may have no tool set; the result is then null, so a caller has to test it.
    toolSet* tools = frame.getSession().tools();
    return tools ? tools->current() : nullptr;
}

// Group and Ungroup act on the map's first 2D view (the camera asks them too).
commandTable::handler onFirstView(mainFrame& frame, void (tool::*operation)(pos&)) {
    // The member pointer is captured by value because the handler runs long after this function
    // has returned. The frame is captured by reference and has to outlive the table.
    return withMap(frame, [&frame, operation](mapEntity& map, bool) {
        if (const idleTool t = idleToolFor(frame, map); t.current)
            (t.current->*operation)(*t.view);
    });
}

} // namespace

void addOperateCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::matrix, withMap(frame, [&frame](mapEntity& map, bool) {
                  // The tool may be null here, since runMatrixDialog tests it. The callback can
                  // hold the map by reference because the dialog runs inside this call, and it
                  // ignores the follow flag because Operate has no such box.
                  runMatrixDialog(
                      matrixDialog::purpose::operate, map, idleToolFor(frame, map).current,
                      [&map](const matrix& m, bool) { return operateOnSelection(map, m); }, &frame);
              }));
    table.add(cmd::scaleFlip, withMap(frame, [&frame](mapEntity& map, bool) {
                  const tool* t = currentTool(frame);
                  // Tested before idleToolFor, so a command that has nothing to do returns without
                  // disturbing the tool.
                  if (!t || !t->allowsMatrix() || map.selectionCount() == 0)
                      return;
                  idleToolFor(frame, map);
                  scaleDialog dialog(
                      [&map](const vec3& factors, anchorKind anchor) {
                          return scaleSelectionAbout(map, factors, anchor);
                      },
                      &frame);
                  dialog.exec();
              }));
    const uint16_t flips[3] = {cmd::flipX, cmd::flipY, cmd::flipZ};
    for (int axis = 0; axis < 3; ++axis)
        table.add(flips[axis], withMap(frame, [&frame, axis](mapEntity& map, bool) {
                      // Called for its effect on the tool alone: the flip needs only the map, so
                      // the result is dropped. Each handler holds its own axis by value, 0 for X
                      // to 2 for Z.
                      idleToolFor(frame, map);
                      flipSelection(map, axis);
                  }));
    table.add(cmd::csgSubtract, onActiveTool(frame, &tool::csgSubtract));
    table.add(cmd::csgIntersect, onActiveTool(frame, &tool::csgIntersect));
    table.add(cmd::hollow, onActiveTool(frame, &tool::hollow));
    table.add(cmd::group, onFirstView(frame, &tool::group));
    table.add(cmd::ungroup, onFirstView(frame, &tool::ungroup));
}
