// The Window menu: arranging the map windows, the toolbar, new views, About.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/commandTable.h"
#include "app/ui/frameDialogs.h"
#include "app/ui/frameMenus.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "views/pos.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

namespace {

// Places the 2D windows and the camera window of the active map only; windows of other maps stay
// where they are. With no active map it does nothing.
void arrangeWindows(mainFrame& frame, arrangement kind) {
    mapEntity* map = frame.activeMap();
    if (!map)
        return;
    // Measured once, so that every window is laid out against the same area.
    const QSize area = frame.mdi()->viewport()->size();
    for (mapWindow* v : frame.viewsOf(map)) {
        // Each view says where it goes, so a camera can take its own place.
        const ::pos& view = v->view();
        // The four numbers are x, y, width and height, as setGeometry takes them below. Any kind
        // other than quarters and xyLarge ends in the large 3D layout, so a new arrangement needs
        // its own branch here and in the camera's copy.
        const std::array<int, 4> r =
            kind == arrangement::quarters  ? view.arrangeQuarters(area.width(), area.height())
            : kind == arrangement::xyLarge ? view.arrangeXYLarge(area.width(), area.height())
                                           : view.arrange3DLarge(area.width(), area.height());
        // Restored before it is placed: a maximised or minimised window has to leave that state
        // first, or restoring it could bring back its old geometry over the new one.
        v->showNormal();
        v->setGeometry(r[0], r[1], r[2], r[3]);
    }
    // A map may have no camera window; then only its 2D windows are arranged.
    if (cameraWindow* camera = cameraWindowOf(frame, map)) {
        const pos3D& view = camera->camera();
        const std::array<int, 4> r =
            kind == arrangement::quarters  ? view.arrangeQuarters(area.width(), area.height())
            : kind == arrangement::xyLarge ? view.arrangeXYLarge(area.width(), area.height())
                                           : view.arrange3DLarge(area.width(), area.height());
        camera->showNormal();
        camera->setGeometry(r[0], r[1], r[2], r[3]);
    }
}

} // namespace

void addWindowCommands(mainFrame& frame, commandTable& table) {
    // The modeless windows keep their places while the map windows are arranged.
    table.add(cmd::tile, [&frame](bool) { frame.dialogs().tile(*frame.mdi()); });
    table.add(cmd::cascade, [&frame](bool) { frame.dialogs().cascade(*frame.mdi()); });
    // These three need no withMap, since arrangeWindows checks for an active map itself.
    table.add(cmd::quarters, [&frame](bool) { arrangeWindows(frame, arrangement::quarters); });
    table.add(cmd::xyLarge, [&frame](bool) { arrangeWindows(frame, arrangement::xyLarge); });
    table.add(cmd::large3D, [&frame](bool) { arrangeWindows(frame, arrangement::large3D); });
    table.add(cmd::refreshAll, [&frame](bool) { frame.redrawAll(); });
    table.add(cmd::showToolbar, [&frame](bool) {
        // A reference into the session's options, so the flip is kept there and the toolbar then
        // follows the stored value.
        uint8_t& shown = frame.getSession().getOptions().showToolbar;
        shown = shown ? 0 : 1;
        frame.menus().toolbar()->setVisible(shown != 0);
    });
    // The new view commands differ only in the last two arguments: 0 and 1 for top, 1 and 2 for
    // side, 0 and 2 for front.
    table.add(cmd::newTopView,
              withMap(frame, [&frame](mapEntity& map, bool) { frame.newView(&map, 0, 1); }));
    table.add(cmd::newSideView,
              withMap(frame, [&frame](mapEntity& map, bool) { frame.newView(&map, 1, 2); }));
    table.add(cmd::newFrontView,
              withMap(frame, [&frame](mapEntity& map, bool) { frame.newView(&map, 0, 2); }));
    table.add(cmd::about, [&frame](bool) {
        // The dialog can live on the stack because exec returns only after it is closed.
        aboutDialog about(&frame);
        about.exec();
    });
    table.add(cmd::newWindowPopup,
              [&frame](bool) { frame.menus().newWindowPopup()->exec(QCursor::pos()); });
}
