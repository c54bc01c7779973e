#pragma once
// Dialog 1035 "Texture name": the name of the current texture to edit, at most 15 characters (the
// edit takes no more, so nothing is cut without the user seeing it).

#include <QtWidgets/QDialog>

#include <string>

class QLineEdit;

class textureNameDialog : public QDialog {
    Q_OBJECT
  public:
    explicit textureNameDialog(const std::string& current, QWidget* parent = nullptr);
    // The name typed (after OK).
    std::string name() const;

  private:
    QLineEdit* edit = nullptr;
};
