/*
 * Turns a class list's menu tree into a Qt popup and reports which item was picked. buildClassMenu
 * stores each command id as action data, and chooseClass reads it back once the popup closes.
 */
#include "app/ui/classMenu.h"

#include "document/entityClass.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace {

void addItems(QMenu& menu, const std::vector<entityClassList::menuItem>& items) {
    for (const entityClassList::menuItem& item : items) {
        const QString caption = QString::fromStdString(item.caption);
        // Id 0 marks a submenu, filled by recursion, so no selectable class may carry it.
        if (item.commandId == 0) {
            addItems(*menu.addMenu(caption), item.submenu);
            continue;
        }
        // Class names are shown as they are: an '&' in one is not a mnemonic.
        QAction* a = menu.addAction(QString(caption).replace('&', "&&"));
        a->setData(item.commandId);
    }
}

} // namespace

std::unique_ptr<QMenu> buildClassMenu(const entityClassList& classes, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName("classMenu");
    addItems(*menu, classes.getMenu());
    return menu;
}

std::optional<int> chooseClass(const entityClassList& classes, QPoint where, QWidget* parent) {
    const std::unique_ptr<QMenu> menu = buildClassMenu(classes, parent);
    const QAction* chosen = menu->exec(where);
    // Besides a dismissed popup, an action without data counts as no choice.
    if (!chosen || !chosen->data().isValid())
        return std::nullopt;
    return chosen->data().toInt();
}
