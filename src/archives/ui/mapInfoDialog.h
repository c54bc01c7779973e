#pragma once
// "Map information" (dialog 1013): the map's counts and file dates, the compiled level's name and
// date, and, behind "More>>>", the level's header summary and the level exits. Filled once from
// gatherMapInformation when it opens; it is modal, so the map cannot change under it.

#include "archives/mapInfo.h"

#include <QtWidgets/QDialog>

class QListWidget;
class QPushButton;
class QWidget;

class mapInfoDialog : public QDialog {
    Q_OBJECT
  public:
    mapInfoDialog(const mapInformation& info, QWidget* parent = nullptr);

    // "More>>>": 380 x 230 dialog units, the lists uncovered, the button disabled.
    void more();

  private:
    QWidget* details;
    QPushButton* moreButton;
};
