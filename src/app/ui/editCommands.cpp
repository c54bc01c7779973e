// The Edit menu: undo and redo.

#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "document/mapEntity.h"

void addEditCommands(mainFrame& frame, commandTable& table) {
    // The views, the tray and the titles follow the document's notification.
    table.add(cmd::undo, withMap(frame, [](mapEntity& map, bool) { map.undoStep(); }));
    table.add(cmd::redo, withMap(frame, [](mapEntity& map, bool) { map.redoStep(); }));
}
