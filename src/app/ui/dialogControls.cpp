/*
 * Builds the widgets small dialogs share and reads their values back. The widgets are returned as
 * raw pointers and belong to their Qt parents. anchorButtons and chosenAnchor depend on one array
 * order: centre, minimum, maximum.
 */
#include "app/ui/dialogControls.h"

#include "document/numberText.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {
// The dialogs' fields hold this many characters.
constexpr int FIELD_LENGTH = 99;
} // namespace

QLineEdit* numberField(QWidget* parent, int id, const QString& text) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::number(id));
    // Qt also cuts text already in the field to this length.
    field->setMaxLength(FIELD_LENGTH);
    return field;
}

float fieldNumber(const QLineEdit& field) {
    // The cut here covers a field that was not made by numberField and may hold more.
    return textToFloat(field.text().left(FIELD_LENGTH).toStdString());
}

std::array<QRadioButton*, 3> anchorButtons(QWidget* parent, QVBoxLayout* layout) {
    auto* box = new QGroupBox("Anchor", parent);
    auto* row = new QHBoxLayout(box);
    std::array<QRadioButton*, 3> buttons{};
    const char* names[3] = {"Center", "Minimum", "Maximum"};
    for (int i = 0; i < 3; ++i) {
        // Sharing the box as parent makes the three exclusive among themselves, apart from the
        // dialog's other radio buttons.
        buttons[i] = new QRadioButton(names[i], box);
        // The id follows the index: Maximum is 149 + 2 = 151.
        buttons[i]->setObjectName(QString::number(149 + i));
        row->addWidget(buttons[i]);
    }
    buttons[0]->setChecked(true);
    layout->addWidget(box);
    return buttons;
}

anchorKind chosenAnchor(const std::array<QRadioButton*, 3>& buttons) {
    if (buttons[1]->isChecked())
        return anchorKind::minimum;
    if (buttons[2]->isChecked())
        return anchorKind::maximum;
    // Also the answer when no button is checked.
    return anchorKind::centre;
}

QLabel* headingLine(QWidget* parent, const QString& text) {
    auto* heading = new QLabel(text, parent);
    heading->setObjectName("120");
    QFont title = heading->font();
    title.setPointSizeF(title.pointSizeF() * 1.4);
    title.setBold(true);
    heading->setFont(title);
    return heading;
}
