#pragma once
// Dialog 1026 "Multiwads" (the Wad Manager): the archives of a map, in order, to add to, remove
// from and reorder by removing and adding. "Ok" gives the map the new list (an empty list is
// refused and the dialog stays); "Ok", "Cancel" and closing end with the map's browsers attached
// again.

#include "app/wadManager.h"

#include <QtWidgets/QDialog>

class fileDialogs;
class mapEntity;
class QListWidget;
class resourceProvider;

class multiwadsDialog : public QDialog {
    Q_OBJECT
  public:
    multiwadsDialog(mapEntity& map, resourceProvider& resources, fileDialogs& files,
                    QWidget* parent = nullptr);

    void done(int result) override;

  private:
    void fill();
    void add();
    void removeSelected();
    void ok();

    mapEntity& map;
    resourceProvider& resources;
    fileDialogs& files;
    wadManager manager;
    QListWidget* list = nullptr;
};
