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

QMdiSubWindow* addChild(mainFrame& frame, QWidget* child, mapEntity& map) {
    QMdiSubWindow* sub = frame.mdi()->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    frame.dialogs().add(child, &map);
    return sub;
}

// The template the tray's list has chosen: its row counts the templates in depth-first order.
entity* chosenTemplate(mainFrame& frame, mapEntity& map) {
    auto* list = qobject_cast<QListWidget*>(frame.trayWidget(cmd::templateList));
    int row = list ? list->currentRow() : -1;
    if (row < 0)
        return nullptr;
    for (entity* e = map.findByKeyValue(nullptr, "classname", "templateClass"); e;
         e = map.findByKeyValue(e, "classname", "templateClass"))
        if (row-- == 0)
            return e;
    return nullptr;
}

void openSelectionProperties(mainFrame& frame, mapEntity& map) {
    if (map.selectionCount() == 0)
        return;
    if (map.selectionCount() > 1) {
        // Several entities are edited as one group; grouping is the current tool's, and until the
        // tools can group the answer is that this one cannot.
        if (prompts().messageBox("Cindral asks", "Cannot edit multiple entities. Group then edit?",
                                 promptButtons::yesNo, promptIcon::question) == promptAnswer::yes)
            prompts().messageBox("Cannot continue", "Cannot group with this tool",
                                 promptButtons::ok, promptIcon::stop);
        return;
    }
    openEntityProperties(frame.dialogs(), map, *map.selectionItem(0), &frame);
}

} // namespace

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

void openLayerWindows(mainFrame& frame, bool shift) {
    mapEntity* active = frame.activeMap();
    if (!shift) {
        bool raised = false;
        for (layerWindow* w : layerWindows(frame)) {
            if (active && w->map() != active)
                continue;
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

entityTreeWindow* openEntityTree(mainFrame& frame, mapEntity& map) {
    auto* tree = new entityTreeWindow(frame, map);
    QMdiSubWindow* sub = addChild(frame, tree, map);
    sub->resize(320, 420);
    sub->show();
    return tree;
}

void followActiveMap(mainFrame& frame, mapEntity* active) {
    for (layerWindow* w : layerWindows(frame))
        if (active && w->map() != active) {
            w->setMap(active);
            frame.dialogs().add(w, active);
        }
    viewList& views = frame.getSession().viewState().views();
    for (const auto& document : frame.getSession().documents())
        dropLostRoots(views, *document);
    if (auto* back = frame.trayWidget(cmd::backToMap))
        if (auto* templates = frame.trayWidget(cmd::templateList)) {
            const bool leading = active && leadingGroupOpen(views, *active);
            templates->setVisible(!leading);
            back->setVisible(leading);
        }
}

void placeNewEntity(mainFrame& frame, mapEntity& map, std::unique_ptr<entity> e) {
    // The current tool's insertEntityAt places it once the tools are in; this is its stand-in:
    // the entity goes to the centre of the active view (the map's first one when another window
    // is active), on the depth centre, selected.
    const pos* view = nullptr;
    if (mapWindow* active = frame.activeView(); active && active->map() == &map)
        view = &active->view();
    else if (const auto views = frame.viewsOf(&map); !views.empty())
        view = &views.front()->view();
    vec3 at{0, 0, 0};
    if (view) {
        at[view->orienu] = static_cast<float>(view->centreU());
        at[view->orienv] = static_cast<float>(view->centreV());
        at[view->depthAxis()] = static_cast<float>(view->depthCentre());
    }
    e->setOrigin(static_cast<int16_t>(at[0]), static_cast<int16_t>(at[1]),
                 static_cast<int16_t>(at[2]));
    edit change(map, "Insert");
    entity* added = change.add(std::move(e));
    added->resolveClasses(*map.getClassList());
    map.selectOnly(added);
    change.commit();
}

void addOrganiseCommands(mainFrame& frame, commandTable& table) {
    table.add(cmd::layersList, [&frame](bool shift) { openLayerWindows(frame, shift); });
    table.add(cmd::layersButton, [&frame](bool shift) { openLayerWindows(frame, shift); });
    table.add(cmd::insertLayer, withMap(frame, [](mapEntity& map, bool) { insertLayer(map); }));
    table.add(cmd::entityTree,
              withMap(frame, [&frame](mapEntity& map, bool) { openEntityTree(frame, map); }));
    table.add(cmd::editWorldspawn, withMap(frame, [&frame](mapEntity& map, bool) {
                  openEntityProperties(frame.dialogs(), map, map, &frame);
              }));
    table.add(cmd::properties, withMap(frame, [&frame](mapEntity& map, bool) {
                  openSelectionProperties(frame, map);
              }));
    table.add(cmd::hideSelection, withMap(frame, [](mapEntity& map, bool) { hideSelection(map); }));
    table.add(cmd::showHidden, withMap(frame, [](mapEntity& map, bool) { showHidden(map); }));
    table.add(cmd::setLeading, withMap(frame, [&frame](mapEntity& map, bool) {
                  viewList& views = frame.getSession().viewState().views();
                  if (const auto refusal = setLeadingFromSelection(views, map))
                      prompts().messageBox("Cannot continue", *refusal, promptButtons::ok,
                                           promptIcon::stop);
              }));
    table.add(cmd::backToMap, withMap(frame, [&frame](mapEntity& map, bool) {
                  backToMapInViews(frame.getSession().viewState().views(), map);
              }));
    table.add(cmd::insertTemplate, withMap(frame, [&frame](mapEntity& map, bool) {
                  templateInstanceDialog dialog(map, &frame);
                  if (dialog.exec() != QDialog::Accepted)
                      return;
                  if (std::unique_ptr<entity> instance = dialog.takeInstance())
                      placeNewEntity(frame, map, std::move(instance));
              }));
    table.add(cmd::templateEdit, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (entity* t = chosenTemplate(frame, map))
                      leadViews(frame.getSession().viewState().views(), map, t);
              }));
    table.add(cmd::templateProperties, withMap(frame, [&frame](mapEntity& map, bool) {
                  if (entity* t = chosenTemplate(frame, map))
                      openEntityProperties(frame.dialogs(), map, *t, &frame);
              }));
}
