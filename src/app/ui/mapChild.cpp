/*
 * Finds the map an MDI child belongs to and asks before a closing window takes a modified map with
 * it.
 */
#include "app/ui/mapChild.h"

#include "document/mapEntity.h"
#include "platform/userPrompts.h"

#include <QtWidgets/QMdiSubWindow>

mapEntity* mapOfChild(QWidget* child) {
    if (!child)
        return nullptr;
    if (const auto* own = dynamic_cast<const mapChild*>(child))
        return own->map();
    // The mapChild may sit one level down, as the sub-window's widget; an empty frame's null
    // widget passes through dynamic_cast as null.
    if (const auto* frame = qobject_cast<QMdiSubWindow*>(child))
        if (const auto* held = dynamic_cast<const mapChild*>(frame->widget()))
            return held->map();
    return nullptr;
}

bool mayCloseMapWithWindow(const mapEntity& map) {
    return !map.isModified() ||
           prompts().messageBox(
               "", "Closing this window will close the map. The map has been modified. Continue?",
               promptButtons::yesNo, promptIcon::question) == promptAnswer::yes;
}
