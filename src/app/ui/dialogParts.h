#pragma once
// Small pieces every dialog built in code shares: the editor's title font for headings and group
// captions, buttons and controls named by their control ids (tests and the GUI report find them
// by those), and dialog units, in which the dialogs' sizes are given.

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <string>
#include <string_view>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// "Arial", 20 pixels, bold, italic.
QFont titleFont();

// The control's objectName is its id as text.
void setControlId(QWidget* control, int id);
QPushButton* idButton(const QString& text, int id, QWidget* parent);
QLabel* idLabel(const QString& text, int id, QWidget* parent);
// OK (control 1, the default button) and Cancel (2) at the right of a new row, wired to the
// dialog's accept and reject (its own accept when it has one); a dialog adds its further buttons
// to the row before or after them.
struct okCancelRow {
    QHBoxLayout* row = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
okCancelRow okCancelButtons(QDialog* dialog);
// A group box whose caption is in the title font (its contents keep the dialog's font).
QGroupBox* titledGroup(const QString& caption, int id, QWidget* parent);

QString toQt(std::string_view text);

// A size in dialog units as pixels for `dialog`'s font: a quarter of the average character width
// across and an eighth of the character height down.
QSize dialogUnitsToPixels(const QWidget& dialog, int x, int y);
