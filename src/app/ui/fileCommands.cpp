// The File menu: new, open, the recent files, close, save, save as, the game-format export, exit.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "document/mapWriter.h"
#include "platform/fileDialogs.h"
#include "platform/userPrompts.h"

#include <filesystem>

namespace {

// Takes the document's own path, swaps the extension and writes there without asking for a name. A
// failed write ends in a message box, a successful one in the status text of the views on this
// document.
void exportDocument(mainFrame& frame, mapEntity& document) {
    // The game-format copy beside the document: NAME.map in lower case. For a
    // document that is itself NAME.map this is the same as saving it.
    std::filesystem::path target(document.getFileName());
    // Just the last extension is replaced: maps/base.old.txt gives maps/base.old.map, and a name
    // without an extension gains one.
    target.replace_extension(".map");
    std::string error;
    const saveServices services = frame.getSession().saveServicesFor({});
    // On failure the return comes before clearModified, so a changed document keeps its modified
    // mark.
    if (!writeMapFile(document, target.string(), services.settings, 0, error)) {
        prompts().messageBox("Error", error, promptButtons::ok, promptIcon::stop);
        return;
    }
    document.clearModified();
    for (mapWindow* v : frame.viewsOf(&document))
        v->setStatusText("Saved MAP format");
}

} // namespace

// The handlers keep a reference to the frame and run after this function has returned, so the
// frame has to outlive them.
void addFileCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::fileNew, [&frame](bool) {
        mapEntity* document = frame.getSession().newDocument();
        frame.createMapWindows(document);
    });
    table.add(cmd::fileOpen, [&frame](bool) {
        if (const auto name =
                frame.files().openFile({"Open", std::string(MAP_FILE_FILTERS), {}, {}}))
            frame.openMap(*name);
    });
    // i is captured by value, which gives each of the six commands its own slot: recentFile0 + 2
    // opens previousFiles[2]. The path is looked up when the command runs, so it follows the
    // current list, and an empty slot does nothing.
    for (uint16_t i = 0; i < 6; ++i)
        table.add(static_cast<uint16_t>(cmd::recentFile0 + i), [&frame, i](bool) {
            const std::string path = frame.getSession().getOptions().previousFiles[i];
            if (!path.empty())
                frame.openMap(path);
        });
    table.add(cmd::closeMap, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (prompts().messageBox("Close Map?", "Are you sure you want to close this map?",
                                           promptButtons::yesNo,
                                           promptIcon::question) == promptAnswer::yes)
                      frame.closeMapDocument(&map);
              }));
    table.add(cmd::fileSave,
              withMap(frame, [&frame](mapEntity& map, bool) { frame.saveDocument(&map, false); }));
    table.add(cmd::fileSaveAs,
              withMap(frame, [&frame](mapEntity& map, bool) { frame.saveDocument(&map, true); }));
    table.add(cmd::exportQuake,
              withMap(frame, [&frame](mapEntity& map, bool) { exportDocument(frame, map); }));
    table.add(cmd::fileExit, [&frame](bool) { frame.close(); });
}
