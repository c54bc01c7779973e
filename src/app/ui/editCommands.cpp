// The Edit menu: undo and redo.

#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "document/mapEntity.h"

void addEditCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::undo, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (map.undoStep())
                      frame.redrawViewsOf(&map);
              }));
    table.add(cmd::redo, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (map.redoStep())
                      frame.redrawViewsOf(&map);
              }));
}
