#pragma once
// Controls the small dialogs share: number fields named by their control ids and the anchor radio
// buttons (Center 149, Minimum 150, Maximum 151). OK and Cancel come from dialogParts.

#include "edit/selectionTransform.h"

#include <QtCore/QString>

#include <array>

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
// The heading line of a dialog (control 120) in the title font.
QLabel* headingLine(QWidget* parent, const QString& text);
