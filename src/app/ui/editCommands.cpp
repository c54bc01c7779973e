// The Edit menu: undo and redo, Insert, the clipboard commands, Select None, Duplicate and Multi
// Dupe. A command that reaches the current tool first ends the tool's drag.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "app/ui/matrixDialog.h"
#include "document/mapEntity.h"
#include "edit/selectionTransform.h"
#include "platform/userPrompts.h"
#include "tools/toolSet.h"
#include "views/ui/mapView.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>

namespace {

// Undo and redo start from no selection, so no tool holds on to what the step takes away.
commandTable::handler stepCommand(mainFrame& frame, bool undo) {
    return withMap(frame, [&frame, undo](mapEntity& map, bool) {
        if (const idleTool t = idleToolFor(frame, map); t.current)
            t.current->selectNone(*t.view);
        // The views, the tray and the titles follow the document's notification.
        if (undo)
            map.undoStep();
        else
            map.redoStep();
    });
}

} // namespace

void addEditCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::undo, stepCommand(frame, true));
    table.add(cmd::redo, stepCommand(frame, false));
    table.add(cmd::insert, withView(frame, [](mapWindow& v, bool) {
                  // The view handles the Insert key itself: at the pointer, else its centre.
                  QKeyEvent key(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
                  QCoreApplication::sendEvent(v.surface(), &key);
              }));
    table.add(cmd::cut, onActiveTool(frame, &tool::cut, true));
    table.add(cmd::copy, onActiveTool(frame, &tool::copy, true));
    table.add(cmd::paste, onActiveTool(frame, &tool::paste));
    table.add(cmd::clear, onActiveTool(frame, &tool::deleteSelection, true));
    table.add(cmd::selectNone, onActiveTool(frame, &tool::selectNone, true));
    table.add(cmd::duplicate, withMap(frame, [&frame](mapEntity& map, bool) {
                  const pos* view = frame.viewFor(&map);
                  idleToolFor(frame, map);
                  const mapWindow* active = frame.activeView();
                  const pos* grid = active ? &active->view() : view;
                  duplicateCommand(map, static_cast<float>(grid ? grid->gridU() : 64));
              }));
    table.add(
        cmd::multiDupe, withMap(frame, [&frame](mapEntity& map, bool) {
            runMatrixDialog(
                matrixDialog::purpose::duplicate, map, idleToolFor(frame, map).current,
                [&map](const matrix& m, bool follow) { return multiDupeCommand(map, m, follow); },
                &frame);
        }));
}
