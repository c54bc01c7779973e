#pragma once
// "Memory usage" (dialog 1033): the memory estimate of every open map and every open texture
// archive, filled once when it opens.

#include "archives/memoryAnalysis.h"

#include <QtWidgets/QDialog>

class memoryDialog : public QDialog {
    Q_OBJECT
  public:
    memoryDialog(const memoryReport& report, QWidget* parent = nullptr);
};
