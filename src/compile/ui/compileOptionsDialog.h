#pragma once
// "Compiling options" (dialog 1012): the compile flags, the vis level, the threads and the extra
// parameters of each tool. The controls show a compileForm and every click or keystroke goes
// through it; OK stores the form in the options, or refuses with a message and stays open.

#include "compile/compileForm.h"

#include <QtWidgets/QDialog>

#include <map>

class options;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class compileOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    compileOptionsDialog(options& o, QWidget* parent = nullptr);

    const compileForm& form() const { return current; }

  public slots:
    void accept() override;

  private:
    void showForm();
    void showThreadButton();
    void standard();

    options& target;
    compileForm current;
    bool showing = false; // the controls are being set from the form
    std::map<uint16_t, QCheckBox*> boxes;
    QButtonGroup* visLevels;
    QButtonGroup* threadButtons;
    QLineEdit* other;
    QCheckBox* enabled;
    std::map<uint16_t, QLineEdit*> params;
};
