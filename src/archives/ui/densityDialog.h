#pragma once
// "Brush Density Analysis" (dialog 1032): three false-colour 8 x 8 maps of the brushes per cell,
// seen from above (XY), from the front (XZ) and from the side (YZ), the colour legend and the
// density figure. The analysis is made once when the dialog opens (it is modal: the map cannot
// change under it), not at every paint.

#include "archives/brushDensity.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class densityImage : public QWidget {
    Q_OBJECT
  public:
    // An 8 x 8 pass, row 0 at the bottom; none drawn when the pass is not shown.
    densityImage(const densityPass& pass, int id, QWidget* parent);
    // The legend: a column of entries, the first at the top.
    densityImage(int id, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture; // null: nothing drawn
};

class densityDialog : public QDialog {
    Q_OBJECT
  public:
    densityDialog(const densityAnalysis& analysis, QWidget* parent = nullptr);
};
