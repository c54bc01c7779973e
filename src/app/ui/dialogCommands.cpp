// The Options sheet (File), Find Entity (Edit), the Key List (Window) and the Tools menu's Set QC,
// Purge redundant files, Files List and Check Map.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/mapClassList.h"
#include "app/optionsAccept.h"
#include "app/ui/commandTable.h"
#include "app/ui/entityPropertiesDialog.h"
#include "app/ui/filesListDialog.h"
#include "app/ui/findDialog.h"
#include "app/ui/keyListWindow.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapErrorsDialog.h"
#include "app/ui/optionsSheet.h"
#include "edit/findEntities.h"
#include "platform/fileDialogs.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

// Every window laid out again as after a change of its size: the bar heights and fonts follow
// "Large fonts".
void layoutAgain(QWidget* w) {
    QResizeEvent resized(w->size(), w->size());
    QCoreApplication::sendEvent(w, &resized);
}

void runOptions(mainFrame& frame) {
    editorSession& session = frame.getSession();
    optionsSheet::services with;
    with.files = &frame.files();
    with.classes = session.getResources().defaultClassList();
    // A binding's prototype belongs to no map: the properties dialog edits it modally.
    with.editEntity = [](entity& e, QWidget* parent) { editDetachedEntity(e, parent); };
    // The joysticks come with the 3D camera's joystick interface; none until then.
    optionsSheet sheet(session.getOptions(), with, &frame);
    if (sheet.exec() != QDialog::Accepted)
        return;
    optionsApplySteps steps;
    // The 2D views take their pens and fonts from the options at every paint.
    steps.paletteRebuilt = [&frame] { frame.redrawAll(); };
    steps.layout = [&frame] {
        layoutAgain(frame.centralWidget());
        for (QMdiSubWindow* w : frame.mdi()->subWindowList())
            layoutAgain(w);
        frame.refreshTray();
        frame.update();
    };
    acceptOptions(sheet.working(), session, steps);
}

void runFind(mainFrame& frame, mapEntity& map) {
    options& o = frame.getSession().getOptions();
    findDialog dialog(o.findFlags, &frame);
    frame.dialogs().add(&dialog, &map);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const findRequest request = dialog.request();
    o.findFlags = findFlagsOf(request);
    selectFound(map, request);
}

void checkMap(mainFrame& frame, mapEntity& map) {
    // One list per map: a second Check Map brings the open one forward.
    for (QWidget* w : frame.dialogs().windowsOf(&map))
        if (auto* open = qobject_cast<mapErrorsDialog*>(w)) {
            open->runCheck();
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
    auto* dialog = new mapErrorsDialog(map, frame.getSession().viewState().views(), &frame);
    frame.dialogs().add(dialog, &map);
    dialog->show();
}

} // namespace

void addDialogCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::options, [&frame](bool) { runOptions(frame); });
    table.add(cmd::findEntity,
              withMap(frame, [&frame](mapEntity& map, bool) { runFind(frame, map); }));
    table.add(cmd::keyList, [&frame](bool) { openKeyList(*frame.mdi()); });
    table.add(cmd::setQc, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (const auto name = frame.files().openFile({"Set QC", QC_FILTER, {}, {}}))
                      setDocumentQc(map, frame.getSession().getResources(), *name);
              }));
    table.add(cmd::purgeFiles, [&frame](bool) { frame.getSession().purgeRedundantFiles(); });
    table.add(cmd::openFiles, [&frame](bool) {
        filesListDialog dialog(frame.getSession().getResources(), &frame);
        dialog.exec();
    });
    table.add(cmd::checkMap,
              withMap(frame, [&frame](mapEntity& map, bool) { checkMap(frame, map); }));
}
