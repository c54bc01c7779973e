// The View menu and the view buttons of the toolbar: zoom, grid and snap, the 2D map modes, what
// the views draw, centring, and the axis movement limits.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/commandTable.h"
#include "app/ui/frameMenus.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "platform/userPrompts.h"
#include "views/ui/mapView.h"
#include "views/viewList.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>

namespace {

// Looked up each time a command runs, so the handlers below hold only the frame and no reference
// into the session's view state.
viewList& viewsOf(mainFrame& frame) {
    return frame.getSession().viewState().views();
}

// Sends the state of all three limit buttons together with the axis pressed (0 for X, 1 for Y, 2
// for Z) and Shift. Without an active 2D view nothing happens.
void toggleAxisLimit(mainFrame& frame, int axis, bool shift) {
    mapWindow* active = frame.activeView();
    if (!active)
        return;
    const frameMenus& menus = frame.menus();
    // The order must match the axis numbers given by the limit commands below, so that
    // checked[axis] is the button that was pressed: limitY passes 1 and finds its own state in
    // checked[1].
    const bool checked[3] = {menus.action(cmd::limitX)->isChecked(),
                             menus.action(cmd::limitY)->isChecked(),
                             menus.action(cmd::limitZ)->isChecked()};
    applyAxisButtons(viewsOf(frame), active->view(), checked, axis, shift);
}

} // namespace

void addViewCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::zoomIn, withView(frame, [](mapWindow& v, bool) { v.surface()->zoomIn(); }));
    table.add(cmd::zoomOut, withView(frame, [](mapWindow& v, bool) { v.surface()->zoomOut(); }));
    table.add(cmd::zoomTo, [](bool) {
        prompts().messageBox("Cindral says",
                             "Hold down D and click a position on a 2d map to zoom in on it. Hold "
                             "down Shift+D and click a position to zoom out.",
                             promptButtons::ok, promptIcon::information);
    });
    // Wraps one of the toggle functions as a handler for a map. The function pointer is captured
    // by value because the handler outlives this call; the frame is held by reference and must
    // outlive the table.
    auto toggleFlags = [&frame](void (*toggle)(viewList&, mapEntity*)) {
        return withMap(frame,
                       [&frame, toggle](mapEntity& map, bool) { toggle(viewsOf(frame), &map); });
    };
    table.add(cmd::gridToggle, toggleFlags(toggleGrid));
    table.add(cmd::snapToggle, toggleFlags(toggleSnap));
    table.add(cmd::gridAndSnapToggle, toggleFlags(toggleGridAndSnap));
    // The position in this array is the mode number handed to the views, so modeHeights, the third
    // entry, sets mode 2. Reordering the entries changes what the commands do.
    const uint16_t modes[4] = {cmd::modeNormal, cmd::modeMipMap, cmd::modeHeights,
                               cmd::modeLayerColour};
    for (uint8_t mode = 0; mode < 4; ++mode)
        table.add(modes[mode], withMap(frame, [&frame, mode](mapEntity& map, bool) {
                      setMapModeOfViews(viewsOf(frame), &map, mode);
                  }));
    // The options the views draw with; every view of every map draws again.
    auto toggleOption = [&frame](uint8_t options::*field) {
        // The member pointer picks the option, and the value is fetched from the session on each
        // run.
        return [&frame, field](bool) {
            uint8_t& value = frame.getSession().getOptions().*field;
            // Any nonzero value counts as on and becomes 0, so an option only ever leaves here as
            // 0 or 1.
            value = value ? 0 : 1;
            frame.redrawAll();
        };
    };
    table.add(cmd::drawNames, toggleOption(&options::entityNames));
    table.add(cmd::drawLightRadius, toggleOption(&options::drawLightRadius));
    table.add(cmd::drawTemplates, toggleOption(&options::drawTemplates));
    table.add(cmd::centreOnSelection, withMap(frame, [&frame](mapEntity& map, bool) {
                  centreViewsOnSelection(viewsOf(frame), &map);
              }));
    table.add(cmd::centreAndZoom, withView(frame, [&frame](mapWindow& active, bool shift) {
                  centreAndZoom(viewsOf(frame), active.view(), shift);
              }));
    table.add(cmd::zoomToFit, withView(frame, [&frame](mapWindow& active, bool shift) {
                  zoomViewsToMap(viewsOf(frame), active.map(), &active.view(), shift);
              }));
    // The menu opens at the mouse and exec returns once it is closed. Its result can be ignored
    // because Qt triggers the chosen action itself.
    table.add(cmd::mapModePopup,
              [&frame](bool) { frame.menus().mapModePopup()->exec(QCursor::pos()); });
    table.add(cmd::limitX, [&frame](bool shift) { toggleAxisLimit(frame, 0, shift); });
    table.add(cmd::limitY, [&frame](bool shift) { toggleAxisLimit(frame, 1, shift); });
    table.add(cmd::limitZ, [&frame](bool shift) { toggleAxisLimit(frame, 2, shift); });
}
