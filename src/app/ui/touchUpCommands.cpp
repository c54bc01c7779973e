// Touch up (Ctrl+U), the L and I keys of the touch-up and face-edit menus, Lay path and the camera
// positioner. The tools do the work; these find the map and the view they act on.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "camera/ui/cameraView.h"
#include "document/mapEntity.h"
#include "textures/ui/faceEditDialog.h"
#include "tools/cameraHooks.h"
#include "tools/toolSet.h"

namespace {

// The view a command acts in: the active 2D view, else the active camera, else the map's first
// 2D view.
pos* commandView(mainFrame& frame, mapEntity& map) {
    if (mapWindow* view = frame.activeView(); view && view->map() == &map)
        return &view->view();
    if (cameraWindow* camera = activeCameraWindow(frame); camera && camera->map() == &map)
        return &camera->camera();
    return frame.viewFor(&map);
}

// L and I in face edit: the Face Edit dialogs of the map select all their brush's faces or invert
// their selection; L first offers the first face of the first selected entity.
void faceEditKey(mainFrame& frame, mapEntity& map, uint16_t id) {
    if (!map.camera || map.camera->editMode != editModes::faceEdit || map.selectionCount() == 0)
        return;
    if (id == cmd::selectAllMarks) {
        entity* first = map.selectionItem(0);
        if (first && first->getNumFaces() > 0)
            openFaceEditor(&frame, map, *first, 0, true);
    }
    for (faceEditDialog* d : faceEditDialogsOf(map)) {
        if (id == cmd::selectAllMarks)
            d->selectAllFaces();
        else
            d->invertSelection();
    }
}

} // namespace

void addTouchUpCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::touchUp, [&frame](bool) {
        if (toolSet* tools = frame.getSession().tools())
            switchTouchUp(*tools, frame.activeMap());
    });
    for (const uint16_t id : {cmd::selectAllMarks, cmd::invertMarks})
        table.add(id, withMap(frame, [&frame, id](mapEntity& map, bool) {
                      toolSet* tools = frame.getSession().tools();
                      pos* view = commandView(frame, map);
                      if (tools && view && vertexCommand(*tools, id, *view))
                          return;
                      faceEditKey(frame, map, id);
                  }));
    for (const uint16_t id : {toolCommand::layPath, toolCommand::cameraPositioner})
        table.add(id, withMap(frame, [&frame, id](mapEntity& map, bool) {
                      if (toolSet* tools = frame.getSession().tools())
                          tools->command(id, commandView(frame, map));
                  }));
}
