#pragma once
// The entity-class popup of a class list: the classes in list order, those sharing a prefix
// (info_, monster_, ...) gathered in one submenu each, every item carrying its command id, 1000
// plus the class's index in the list. The entity properties dialog opens it under its "..."
// button and the selection tools at the pointer after a double click.

#include <QtCore/QPoint>

#include <memory>
#include <optional>

class entityClassList;
class QMenu;
class QWidget;

// The popup as a Qt menu; each item's data is its command id.
std::unique_ptr<QMenu> buildClassMenu(const entityClassList& classes, QWidget* parent = nullptr);

// Pops the menu up at `where` (global) and waits for a choice: the chosen command id (1000 + the
// class's index), none when the menu was dismissed.
std::optional<int> chooseClass(const entityClassList& classes, QPoint where,
                               QWidget* parent = nullptr);
