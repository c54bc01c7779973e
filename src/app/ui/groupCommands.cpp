// Group files and embedded maps: Insert Group (and the recent groups), Save Group, the group
// popup of the toolbar, Embed.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/groupPopup.h"
#include "app/mapSave.h"
#include "app/resources.h"
#include "app/ui/commandTable.h"
#include "app/ui/frameMenus.h"
#include "app/ui/mainFrame.h"
#include "app/ui/organiseWindows.h"
#include "document/embed.h"
#include "document/groups.h"
#include "platform/fileDialogs.h"
#include "platform/userPrompts.h"

#include <QtWidgets/QMenu>

#include <filesystem>

namespace {

// Builds the callback that insertGroup and embedMap use to read a map file. It holds the frame by
// reference and asks the session for its resources on each call, so it must not outlive the frame.
mapReaderFunction readerFor(mainFrame& frame) {
    return [&frame](const std::string& path, uint32_t flags) {
        return openMapFile(path, flags, frame.getSession().getResources());
    };
}

// A cancelled file dialog gives no name, and the map is then left as it was.
void insertChosenGroup(mainFrame& frame, mapEntity& map) {
    if (const auto name =
            frame.files().openFile({"Insert Group", std::string(MAP_FILE_FILTERS), {}, {}}))
        insertGroupFile(frame, map, *name);
}

// The selection is tested before the file dialog opens, so nobody picks a file name for a group
// that would have no brushes.
void saveSelectionAsGroup(mainFrame& frame, mapEntity& map) {
    if (map.selectionCount() == 0) {
        prompts().messageBox("Cannot continue", "Select some brushes first", promptButtons::ok,
                             promptIcon::stop);
        return;
    }
    const auto name = frame.files().saveFile({"Save Group", std::string(MAP_FILE_FILTERS), {}, {}});
    if (!name)
        return;
    saveGroup(map, *name, frame.getSession().saveServicesFor({}).settings);
}

void embedChosenMap(mainFrame& frame, mapEntity& map) {
    const auto name = frame.files().openFile({"Embed", std::string(MAP_FILE_FILTERS), {}, {}});
    if (!name)
        return;
    // The file joins the recent files only when embedMap reports success. Inserting a group
    // differs: insertGroup is handed the previousGroups list itself.
    if (embedMap(map, *name, readerFor(frame)))
        addRecentFile(frame.getSession().getOptions().previousFiles, *name);
}

// The error_code overload of current_path does not throw when the folder cannot be read; the
// answer is then an empty string.
std::string currentFolder() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string() : here.string();
}

} // namespace

bool insertGroupFile(mainFrame& frame, mapEntity& map, const std::string& path) {
    // A copy: the recent groups the path may come from are reordered by the insertion.
    const std::string name = path;
    return insertGroup(map, name, readerFor(frame), frame.getSession().getOptions().previousGroups);
}

// Builds the whole popup from the options as they are at this moment, so a menu must be built anew
// to show later changes to the recent lists. The caller owns the result, though the frame is also
// its Qt parent.
std::unique_ptr<QMenu> buildGroupMenu(mainFrame& frame) {
    const options& o = frame.getSession().getOptions();
    const groupPopupContents contents = buildGroupPopup(
        o.previousGroups, groupsFolder(o.groupsDirectory, currentFolder()), o.previousFiles);
    auto menu = std::make_unique<QMenu>(&frame);
    menu->setObjectName("groupPopup");
    auto add = [&frame](QMenu* to, const groupPopupItem& item) {
        QAction* a = to->addAction(QString::fromStdString(item.text));
        a->setData(item.id);
        // The path is copied into the handler because `contents` is gone once this function
        // returns. The active map is looked up at the click, not when the menu is built, and
        // without one the click does nothing.
        QObject::connect(a, &QAction::triggered, &frame, [&frame, path = item.path] {
            if (mapEntity* map = frame.activeMap())
                insertGroupFile(frame, *map, path);
        });
    };
    for (const groupPopupItem& item : contents.recentGroups)
        add(menu.get(), item);
    menu->addSeparator();
    QAction* another = menu->addAction("Another...\tCtrl+I");
    another->setData(groupIds::another);
    // Goes through the frame's command rather than calling insertChosenGroup, so the entry takes
    // the route registered in addGroupCommands, withMap included.
    QObject::connect(another, &QAction::triggered, &frame,
                     [&frame] { frame.command(cmd::insertGroup); });
    menu->addSeparator();
    QMenu* folder = menu->addMenu("Group Directory");
    for (const groupPopupItem& item : contents.directory)
        add(folder, item);
    // A disabled line stands in for an empty folder, so the submenu still has something to show.
    if (contents.directory.empty())
        folder->addAction("(Empty)")->setEnabled(false);
    QMenu* previous = menu->addMenu("Previous files");
    for (const groupPopupItem& item : contents.previousFiles)
        add(previous, item);
    return menu;
}

// The handlers keep a reference to the frame, so the table must not run them after the frame is
// gone.
void addGroupCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::insertGroup,
              withMap(frame, [&frame](mapEntity& map, bool) { insertChosenGroup(frame, map); }));
    table.add(cmd::saveGroup,
              withMap(frame, [&frame](mapEntity& map, bool) { saveSelectionAsGroup(frame, map); }));
    table.add(cmd::embed,
              withMap(frame, [&frame](mapEntity& map, bool) { embedChosenMap(frame, map); }));
    table.add(cmd::groupPopup, [&frame](bool) {
        // popup() returns while the menu is still open, so a unique_ptr here would destroy it at
        // once. Ownership is released and the menu deletes itself on closing.
        QMenu* menu = buildGroupMenu(frame).release();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QWidget* button = frame.menus().toolbarButton(cmd::groupPopup);
        // Opens at the button's lower left corner, or at the mouse when the toolbar has no such
        // button.
        menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    });
    // The recent groups and the recent files, as the popup's items name them.
    for (uint16_t i = 0; i < 8; ++i)
        table.add(static_cast<uint16_t>(groupIds::recentGroup0 + i),
                  withMap(frame, [&frame, i](mapEntity& map, bool) {
                      // The slot is read when the command runs, so id recentGroup0 + 3 inserts
                      // whatever is fourth in the list by then. An empty slot does nothing.
                      const std::string path = frame.getSession().getOptions().previousGroups[i];
                      if (!path.empty())
                          insertGroupFile(frame, map, path);
                  }));
    for (uint16_t i = 0; i < 6; ++i)
        table.add(static_cast<uint16_t>(groupIds::recentFile0 + i),
                  withMap(frame, [&frame, i](mapEntity& map, bool) {
                      // A recent file is inserted into the current map as a group here, not opened
                      // as a map of its own.
                      const std::string path = frame.getSession().getOptions().previousFiles[i];
                      if (!path.empty())
                          insertGroupFile(frame, map, path);
                  }));
}
