#pragma once
// New Template Instance (1034): the map's template classes in combo 102, the scales 104-106,
// "Rotate" 107 with "..." 108 opening the angle picker, and the name 109. OK is enabled only when
// the map has a template; a scale or rotation that cannot be used is named in a message and the
// dialog stays open.

#include "app/templateInstanceForm.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <memory>
#include <string>

class entity;
class mapEntity;
class QComboBox;
class QLineEdit;
class QPushButton;

class templateInstanceDialog : public QDialog {
    Q_OBJECT
  public:
    templateInstanceDialog(const mapEntity& map, QWidget* parent = nullptr);

    // The form as the controls hold it.
    templateInstanceForm form() const;
    // OK: the instance when the form is good (the dialog then closes), none after the message.
    void accept() override;
    // The instance made by OK; none after Cancel.
    std::unique_ptr<entity> takeInstance() { return std::move(made); }

    // The angle picker on the rotation (tests put their own answer in).
    std::function<std::string(const std::string& angle)> pickAngle;

  private:
    templateInstanceForm initial;
    QComboBox* templates = nullptr;
    QLineEdit* scales[3] = {};
    QLineEdit* rotate = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* ok = nullptr;
    std::unique_ptr<entity> made;
};
