#pragma once
// Controls the small dialogs share: number fields named by their control ids, the anchor radio
// buttons (Center 149, Minimum 150, Maximum 151) and the OK and Cancel buttons (ids 1 and 2).

#include "edit/selectionTransform.h"

#include <QtCore/QString>

#include <array>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;

QLineEdit* numberField(QWidget* parent, int id, const QString& text);
// The number a field holds as the dialogs read it: its first 99 characters, the leading number,
// 0 when there is none.
float fieldNumber(const QLineEdit& field);
// The three anchor buttons in a group box added to `layout`, Center chosen.
std::array<QRadioButton*, 3> anchorButtons(QWidget* parent, QVBoxLayout* layout);
anchorKind chosenAnchor(const std::array<QRadioButton*, 3>& buttons);
QDialogButtonBox* okCancelButtons(QDialog* dialog);
// The heading line of a dialog (control 120) in the title font.
QLabel* headingLine(QWidget* parent, const QString& text);
