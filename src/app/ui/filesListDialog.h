#pragma once
// Files List (1006): the names of the loaded texture archives and class lists, in load order.

#include <QtWidgets/QDialog>

class applicationResources;

class filesListDialog : public QDialog {
    Q_OBJECT
  public:
    explicit filesListDialog(const applicationResources& resources, QWidget* parent = nullptr);
};
