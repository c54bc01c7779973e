#pragma once
// Find (1009): the key name and value to look for, each with its "Use" box, and "Case
// sensitive". Typing into a field ticks its "Use" box, emptying it unticks the box.

#include "edit/findEntities.h"

#include <QtWidgets/QDialog>

class QCheckBox;
class QLineEdit;

class findDialog : public QDialog {
    Q_OBJECT
  public:
    // "Case sensitive" starts as bit 0 of `findFlags`.
    findDialog(uint16_t findFlags, QWidget* parent = nullptr);
    findRequest request() const;

  private:
    QLineEdit* keyName;
    QLineEdit* keyValue;
    QCheckBox* useName;
    QCheckBox* useValue;
    QCheckBox* caseSensitive;
};

// The fields of Find take this many characters.
constexpr int FIND_TEXT_LIMIT = 49;
