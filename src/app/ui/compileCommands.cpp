// The Compile menu: the compiling options dialog, then the export and an overview window that
// runs the compile.

#include "app/compileSetup.h"
#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "compile/ui/compileOptionsDialog.h"
#include "compile/ui/compileOverview.h"

namespace {

void compileMap(mainFrame& frame, mapEntity& map) {
    // A drag under way would be exported half done: the tool's operation ends first.
    idleToolFor(frame, map);
    editorSession& session = frame.getSession();
    compileOptionsDialog dialog(session.getOptions(), &frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const options& o = session.getOptions();
    std::optional<preparedCompile> prepared =
        prepareCompile(map, o, session.getStore(), session.saveServicesFor({}).settings);
    if (!prepared)
        return;
    // The memory goes before the window comes, so the tools start with all of it.
    memoryConservation::hold hold;
    if (prepared->request.settings.has(compileFlag::memoryConservation))
        hold = session.conservation().conserve();
    auto* overview =
        new compileOverview(std::move(prepared->request), overviewTitle(map), session.launcher(),
                            frame.files(), std::move(hold), &frame);
    if (!prepared->backupError.empty())
        overview->output()->note(
            QString("No backup written to %1: %2")
                .arg(COMPILE_BACKUP_FILE, QString::fromStdString(prepared->backupError)));
    frame.dialogs().add(overview);
    overview->show();
    overview->start();
}

} // namespace

void addCompileCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::compile,
              withMap(frame, [&frame](mapEntity& map, bool) { compileMap(frame, map); }));
}
