#pragma once
// "Hollowing" (dialog 1024): the wall width as a slider (0..16, showing 32 p - 256) and a field
// that follow each other. OK takes only a whole number other than 0 and stays open otherwise.

#include <QtWidgets/QDialog>

#include <optional>

class QLineEdit;
class QSlider;

class hollowDialog : public QDialog {
    Q_OBJECT
  public:
    explicit hollowDialog(QWidget* parent = nullptr);
    // The width after OK.
    int width() const { return accepted; }
    void accept() override;

    // Shows the dialog: the width, none on Cancel.
    static std::optional<int> ask(QWidget* parent);

  private:
    QSlider* slider;
    QLineEdit* field;
    bool following = false;
    int accepted = 0;
};
