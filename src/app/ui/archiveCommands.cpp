// The analysis and archive items of the Tools menu: brush density, memory use, map information and
// the Pak tool.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "archives/pakTool.h"
#include "archives/ui/densityDialog.h"
#include "archives/ui/mapInfoDialog.h"
#include "archives/ui/memoryDialog.h"
#include "archives/ui/pakToolDialog.h"
#include "platform/fileDialogs.h"

namespace {

// Shared by the new and open dialogs, so both offer the same files.
constexpr const char* PAK_FILTER = "Pak archives (*.PAK)|*.PAK|";

// Runs a modal dialog while it is listed among the frame's windows, as belonging to `map`.
void runListed(mainFrame& frame, QDialog& dialog, mapEntity* map) {
    // The dialog lives on the caller's stack, so it has to leave the list before this function
    // returns and the caller destroys it. exec blocks until the dialog is closed, which keeps the
    // entry in place for just that time.
    frame.dialogs().add(&dialog, map);
    dialog.exec();
    frame.dialogs().remove(&dialog);
}

// The archive belongs to no map, hence the null map in the listing. The tool stays with the caller
// and must outlast the dialog.
void openPakTool(mainFrame& frame, pakTool& tool) {
    pakToolDialog dialog(tool, &frame);
    runListed(frame, dialog, nullptr);
}

memoryReport currentMemory(editorSession& session) {
    // Both lists borrow their pointers; the documents stay owned by the session.
    std::vector<const mapEntity*> maps;
    for (const auto& d : session.documents())
        maps.push_back(d.get());
    std::vector<const textureArchive*> archives;
    for (const textureArchive* a : session.getResources().archives())
        archives.push_back(a);
    return analyseMemory(maps, archives, session.litImageSizes(), cachedTexturesOf);
}

} // namespace

void addArchiveCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::densityAnalysis, withMap(frame, [&frame](mapEntity& map, bool) {
                  // The analysis runs once, before the dialog is shown.
                  densityDialog dialog(analyseDensity(map), &frame);
                  runListed(frame, dialog, &map);
              }));
    table.add(cmd::memoryAnalysis, [&frame](bool) {
        memoryDialog dialog(currentMemory(frame.getSession()), &frame);
        runListed(frame, dialog, nullptr);
    });
    table.add(cmd::getInfo, withMap(frame, [&frame](mapEntity& map, bool) {
                  mapInfoDialog dialog(gatherMapInformation(map), &frame);
                  runListed(frame, dialog, &map);
              }));
    table.add(cmd::pakNew, [&frame](bool) {
        const auto path = frame.files().saveFile({"New pak file", PAK_FILTER, {}, {}});
        if (!path)
            return;
        // The tool is local and outlives the modal dialog that uses it. The dialog opens only when
        // the file could be created.
        pakTool tool;
        if (tool.createNew(*path))
            openPakTool(frame, tool);
    });
    table.add(cmd::pakTool, [&frame](bool) {
        const auto path = frame.files().openFile({"Open pak file", PAK_FILTER, {}, {}});
        if (!path)
            return;
        pakTool tool;
        if (tool.open(*path))
            openPakTool(frame, tool);
    });
}
