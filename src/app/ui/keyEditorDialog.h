#pragma once
// The key editor of the entity properties dialog (1000 "Entity Key"): a key's name and value,
// the value's red letters shown as plain ones with "In Quake's red letters" ticked, and behind
// "Bitmask>>>" sixteen boxes for the value's bits. Modal.

#include "app/entityForm.h"

#include <QtWidgets/QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class keyEditorDialog : public QDialog {
    Q_OBJECT
  public:
    keyEditorDialog(const std::string& title, const keyRow& key, QWidget* parent = nullptr);

    // The key as OK takes it (the value's letters made red when the box is ticked); an empty name
    // when the dialog was cancelled.
    keyRow editedKey() const;

    // Runs the dialog: the edited key, or an empty name for Cancel.
    static keyRow edit(const std::string& title, const keyRow& key, QWidget* parent);

  private:
    void showBits();
    void bitToggled();
    void showBitmask();

    QLabel* heading = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* value = nullptr;
    QCheckBox* red = nullptr;
    QPushButton* bitmask = nullptr;
    QWidget* bitsPanel = nullptr;
    std::array<QCheckBox*, 16> bits{};
    bool settingBits = false;
};

// Key texts cross into Qt as Latin-1 both ways, so every byte (the red letters are 161-254) comes
// back as it went.
QString latin1(const std::string& text);
std::string fromLatin1(const QString& text);
