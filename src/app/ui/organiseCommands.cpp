// The commands that organise a map: the layer windows and Insert layer, the entity tree, the
// properties of the selection and of the worldspawn, hiding and showing, the leading group with
// the tray's "Back to map", and template instances with the template list's menu.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/leadingViews.h"
#include "app/ui/commandTable.h"
#include "app/ui/entityPropertiesDialog.h"
#include "app/ui/entityTreeWindow.h"
#include "app/ui/layerWindow.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "app/ui/organiseWindows.h"
#include "app/ui/templateInstanceDialog.h"
#include "document/edit.h"
#include "document/hidden.h"
#include "document/layers.h"
#include "platform/userPrompts.h"
#include "tools/entitySelector.h"
#include "tools/toolSet.h"
#include "views/pos.h"
#include "views/viewList.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

std::vector<layerWindow*> layerWindows(mainFrame& frame) {
    std::vector<layerWindow*> out;
    for (QWidget* w : frame.dialogs().windows())
        if (auto* l = qobject_cast<layerWindow*>(w))
            out.push_back(l);
    return out;
}

// The child is registered under its map, not the sub window around it. That is why layerWindows
// can cast the registered widgets directly, and why openLayerWindows has to reach the sub window
// through parentWidget().
QMdiSubWindow* addChild(mainFrame& frame, QWidget* child, mapEntity& map) {
    QMdiSubWindow* sub = frame.mdi()->addSubWindow(child);
    // Closing the sub window deletes it together with the child inside it, so a pointer to either
    // is good only while the window is open.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    frame.dialogs().add(child, &map);
    return sub;
}

// The template the tray's list has chosen: its row counts the templates in depth-first order.
entity* chosenTemplate(mainFrame& frame, mapEntity& map) {
    // A missing tray widget, or one of another kind, counts as no row chosen.
    auto* list = qobject_cast<QListWidget*>(frame.trayWidget(cmd::templateList));
    int row = list ? list->currentRow() : -1;
    if (row < 0)
        return nullptr;
    // Each search goes on from the last hit, and row counts down to the wanted one: with row 2 the
    // first two templates take it to 0 and the third is returned. A row beyond the last template
    // gives null. The list must be filled in this same order, or the commands act on a different
    // template.
    for (entity* e = map.findByKeyValue(nullptr, "classname", "templateClass"); e;
         e = map.findByKeyValue(e, "classname", "templateClass"))
        if (row-- == 0)
            return e;
    return nullptr;
}

} // namespace

// The window keeps a reference to the frame in openProperties, so it must not outlive the frame.
layerWindow* newLayerWindow(mainFrame& frame, mapEntity& map) {
    auto* window = new layerWindow(&map);
    window->openProperties = [&frame](mapEntity& m, entity& layer) {
        openEntityProperties(frame.dialogs(), m, layer, &frame);
    };
    QMdiSubWindow* sub = addChild(frame, window, map);
    sub->setGeometry(20, 20, 400, 200);
    sub->show();
    window->rebuild();
    return window;
}

// Without an active map the windows of all maps are raised, and nothing is opened when there are
// none, since a new window needs a map to show.
void openLayerWindows(mainFrame& frame, bool shift) {
    mapEntity* active = frame.activeMap();
    if (!shift) {
        bool raised = false;
        for (layerWindow* w : layerWindows(frame)) {
            if (active && w->map() != active)
                continue;
            // addSubWindow made the sub window the parent of the layer window. showNormal brings
            // it back from minimised or maximised before it is raised.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                sub->showNormal();
                sub->raise();
            }
            raised = true;
        }
        if (raised)
            return;
    }
    if (active)
        newLayerWindow(frame, *active);
}

// No search is made for a tree already open, so each call adds another window on the map.
entityTreeWindow* openEntityTree(mainFrame& frame, mapEntity& map) {
    auto* tree = new entityTreeWindow(frame, map);
    QMdiSubWindow* sub = addChild(frame, tree, map);
    sub->resize(320, 420);
    sub->show();
    return tree;
}

// Without an active map the layer windows keep the map they show.
void followActiveMap(mainFrame& frame, mapEntity* active) {
    for (layerWindow* w : layerWindows(frame))
        if (active && w->map() != active) {
            w->setMap(active);
            // The window is registered again so that the dialogs list it under the map it now
            // shows.
            frame.dialogs().add(w, active);
        }
    viewList& views = frame.getSession().viewState().views();
    // Lost roots are dropped in every document, not just the active one, and before
    // leadingGroupOpen is asked below. The other way round the tray could still offer "Back to
    // map" for a group that has gone.
    for (const auto& document : frame.getSession().documents())
        dropLostRoots(views, *document);
    if (auto* back = frame.trayWidget(cmd::backToMap))
        if (auto* templates = frame.trayWidget(cmd::templateList)) {
            // The template list and "Back to map" take turns: exactly one is made visible, and
            // without an active map it is the list. If either widget is missing, neither is
            // touched.
            const bool leading = active && leadingGroupOpen(views, *active);
            templates->setVisible(!leading);
            back->setVisible(leading);
        }
}

// The entity is owned here until a tool takes it. Without a current tool nothing is inserted and
// the entity is destroyed on return.
void placeNewEntity(mainFrame& frame, mapEntity& map, std::unique_ptr<entity> e) {
    if (const idleTool t = idleToolFor(frame, map); t.current)
        t.current->insertEntityAt(
            *t.view, pointOnView(*t.view, t.view->centreU(), t.view->centreV()), std::move(e));
}

// The handlers hold the frame by reference, so the table must not run them once the frame is gone.
// Their bool is the Shift state, which only the two layer window commands use.
void addOrganiseCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::layersList, [&frame](bool shift) { openLayerWindows(frame, shift); });
    table.add(cmd::layersButton, [&frame](bool shift) { openLayerWindows(frame, shift); });
    table.add(cmd::insertLayer, withMap(frame, [](mapEntity& map, bool) { insertLayer(map); }));
    table.add(cmd::entityTree,
              withMap(frame, [&frame](mapEntity& map, bool) { openEntityTree(frame, map); }));
    // The map is passed twice because it is itself the worldspawn entity: once as the document,
    // once as the entity to edit.
    table.add(cmd::editWorldspawn, withMap(frame, [&frame](mapEntity& map, bool) {
                  openEntityProperties(frame.dialogs(), map, map, &frame);
              }));
    // Properties take the tools' way: with several entities selected the current tool is asked to
    // group them first.
    table.add(cmd::properties, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (const idleTool t = idleToolFor(frame, map); t.current)
                      editProperties(*t.current, *t.view, frame.getSession().tools()->host());
              }));
    table.add(cmd::hideSelection, withMap(frame, [](mapEntity& map, bool) { hideSelection(map); }));
    table.add(cmd::showHidden, withMap(frame, [](mapEntity& map, bool) { showHidden(map); }));
    table.add(cmd::setLeading, withMap(frame, [&frame](mapEntity& map, bool) {
                  viewList& views = frame.getSession().viewState().views();
                  // setLeadingFromSelection returns a text only when it refuses, and that text is
                  // shown as it stands.
                  if (const auto refusal = setLeadingFromSelection(views, map))
                      prompts().messageBox("Cannot continue", *refusal, promptButtons::ok,
                                           promptIcon::stop);
              }));
    table.add(cmd::backToMap, withMap(frame, [&frame](mapEntity& map, bool) {
                  backToMapInViews(frame.getSession().viewState().views(), map);
              }));
    table.add(cmd::insertTemplate, withMap(frame, [&frame](mapEntity& map, bool) {
                  // The dialog lives only for this handler, so the instance has to be taken out of
                  // it before the handler ends. Cancel leaves before that, and an empty result
                  // places nothing.
                  templateInstanceDialog dialog(map, &frame);
                  if (dialog.exec() != QDialog::Accepted)
                      return;
                  if (std::unique_ptr<entity> instance = dialog.takeInstance())
                      placeNewEntity(frame, map, std::move(instance));
              }));
    table.add(cmd::templateEdit, withMap(frame, [&frame](mapEntity& map, bool) {
                  // With no row chosen, this command and the next do nothing.
                  if (entity* t = chosenTemplate(frame, map))
                      leadViews(frame.getSession().viewState().views(), map, t);
              }));
    table.add(cmd::templateProperties, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (entity* t = chosenTemplate(frame, map))
                      openEntityProperties(frame.dialogs(), map, *t, &frame);
              }));
}
