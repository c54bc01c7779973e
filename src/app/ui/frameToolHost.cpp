/*
 * Answers the tools' requests by passing them to the main frame, its menus, its tray and its
 * dialogs. Requests that ask the user something hand the answer back to the calling tool. The
 * object holds no state besides the reference to the frame, which must outlive it.
 */
#include "app/ui/frameToolHost.h"

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/cameraWindow.h"
#include "app/ui/classMenu.h"
#include "app/ui/entityPropertiesDialog.h"
#include "app/ui/frameMenus.h"
#include "app/ui/hollowDialog.h"
#include "app/ui/illegalVertexBox.h"
#include "app/ui/layPathDialog.h"
#include "app/ui/mainFrame.h"
#include "camera/ui/cameraView.h"
#include "document/mapEntity.h"
#include "tools/toolSet.h"
#include "tools/ui/toolArt.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

// Returns the chosen command or class id, or 0 when the menu is dismissed or there is no map to
// list classes from. The call blocks until the menu closes. The point is in the view's own
// coordinates; if the view has no surface, the mouse position is used.
int frameToolHost::popup(pos& view, int x, int y, toolPopup menu) {
    QWidget* surface = surfaceOf(view);
    const QPoint where = surface ? surface->mapToGlobal(QPoint(x, y)) : QCursor::pos();
    if (menu == toolPopup::classMenu) {
        if (!view.map)
            return 0;
        return chooseClass(classListOf(*view.map), where, &frame).value_or(0);
    }
    const QAction* chosen = frame.menus().brushPopup()->exec(where);
    return chosen && chosen->data().isValid() ? chosen->data().toInt() : 0;
}

void frameToolHost::command(uint16_t id) {
    frame.command(id, shiftHeld());
}

// The cast gives null for a missing widget or one of another type, and the text is then empty.
std::string frameToolHost::sidesText() const {
    const auto* field = qobject_cast<QLineEdit*>(frame.trayWidget(cmd::sidesEdit));
    return field ? field->text().toStdString() : std::string();
}

void frameToolHost::setSidesText(const std::string& text) {
    if (auto* field = qobject_cast<QLineEdit*>(frame.trayWidget(cmd::sidesEdit)))
        field->setText(QString::fromStdString(text));
}

void frameToolHost::toolChanged(int index) {
    frame.showTool(index);
}

bool frameToolHost::smartSelection() const {
    return frame.getSession().getOptions().smartSelection != 0;
}

std::string frameToolHost::defaultEntity() const {
    return frame.getSession().getOptions().defaultEntity;
}

std::optional<int> frameToolHost::askHollowWidth() {
    return hollowDialog::ask(&frame);
}

int frameToolHost::askIllegalVertex(illegalVertexDialog which) {
    return illegalVertexBox::ask(which, &frame);
}

bool frameToolHost::openProperties(mapEntity& map, entity& e) {
    openEntityProperties(frame.dialogs(), map, e, &frame);
    return true;
}

std::optional<std::string> frameToolHost::askPathName() {
    return layPathDialog::ask(&frame);
}

void frameToolHost::onCamera(mapEntity& map, const std::function<void(pos3D&)>& f) {
    // The callback runs inside `withContext`, so it may use the window's drawing resources. A map
    // without a camera window falls back to the base class.
    if (cameraView* view = cameraSurfaceOf(&map))
        view->withContext([&] { f(view->camera()); });
    else
        toolHost::onCamera(map, f);
}

void frameToolHost::updateModeMenus() {
    frame.updateModeMenus();
}
