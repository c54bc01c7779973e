// The Modes menu, the creation keys and the toolbar's primitive popup: every command that
// chooses a tool goes to the tool list with the active 2D view.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/frameMenus.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "tools/toolSet.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>

void addModeCommands(mainFrame& frame, commandTable& table) {
    for (const uint16_t id :
         {toolCommand::entity, toolCommand::brush, toolCommand::brushHandles,
          toolCommand::selectPartial, toolCommand::selectFull, toolCommand::selectMultipleEntities,
          toolCommand::next, toolCommand::createCube, toolCommand::createWedge,
          toolCommand::createColumn, toolCommand::createPyramid, toolCommand::createSphere,
          toolCommand::createHemisphere})
        table.add(id, [&frame, id](bool) {
            if (toolSet* tools = frame.getSession().tools()) {
                mapWindow* active = frame.activeView();
                tools->command(id, active ? &active->view() : nullptr);
            }
        });
    table.add(cmd::primitivePopup, [&frame](bool) {
        // Under its toolbar button when the toolbar shows it, else at the pointer.
        QPoint where = QCursor::pos();
        QToolBar* bar = frame.menus().toolbar();
        for (QAction* a : bar->actions())
            if (a->data().toInt() == cmd::primitivePopup && bar->isVisible())
                if (QWidget* button = bar->widgetForAction(a))
                    where = button->mapToGlobal(QPoint(0, button->height()));
        frame.menus().primitivePopup()->exec(where);
    });
}
