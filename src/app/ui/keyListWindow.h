#pragma once
// The Key List (Window/"&Keylist"): an MDI child "Key List" showing "keylist.txt", the editor's
// keys, in an edit that fills it. The text can be changed on screen and is never saved.

#include "app/keyBindings.h"

#include <QtWidgets/QMdiSubWindow>

class QMdiArea;

// "keylist.txt" of the shipped assets folder, else of the current folder; the title "Cannot open
// keylist.txt" and no text when neither has one.
keyListContent shippedKeyList();

class keyListWindow : public QMdiSubWindow {
    Q_OBJECT
  public:
    explicit keyListWindow(const keyListContent& content, QWidget* parent = nullptr);
};

// Opens a Key List in `area`.
keyListWindow* openKeyList(QMdiArea& area);
