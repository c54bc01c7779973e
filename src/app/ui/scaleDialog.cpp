/*
 * Collects a scale factor for each axis and an anchor, and passes them to an operation given by
 * the caller. The operation decides in accept() whether the dialog may close.
 */
#include "app/ui/scaleDialog.h"

#include "app/ui/dialogControls.h"
#include "app/ui/dialogParts.h"
#include "document/numberText.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

// Inside the body the name apply means the parameter, already moved from, and not the member.
scaleDialog::scaleDialog(operation apply, QWidget* parent)
    : QDialog(parent), apply(std::move(apply)) {
    setObjectName("1010");
    setWindowTitle("Scale");
    auto* grid = new QGridLayout;
    const char* axes[3] = {"X", "Y", "Z"};
    // The ids do not follow the axis order, so each axis looks its own up: X has 104 and 103, Y
    // 108 and 105, Z 102 and 106.
    const int factorIds[3] = {104, 108, 102};
    const int flipIds[3] = {103, 105, 106};
    for (int axis = 0; axis < 3; ++axis) {
        grid->addWidget(new QLabel(QString("Scale %1:").arg(axes[axis])), axis, 0);
        factor[axis] = numberField(this, factorIds[axis], "1");
        grid->addWidget(factor[axis], axis, 1);
        flip[axis] = new QCheckBox(QString("Flip %1").arg(axes[axis]));
        flip[axis]->setObjectName(QString::number(flipIds[axis]));
        grid->addWidget(flip[axis], axis, 2);
        QLineEdit* edit = factor[axis];
        // The field is only disabled, so the typed factor is back in use when the box is unticked.
        connect(flip[axis], &QCheckBox::toggled, edit, [edit](bool on) { edit->setEnabled(!on); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    anchors = anchorButtons(this, layout);
    layout->addLayout(okCancelButtons(this).row);
}

vec3 scaleDialog::factors() const {
    vec3 out;
    // With 2 typed for X, Y flipped and 1 for Z the result is (2, -1, 1).
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = flip[axis]->isChecked() ? -1.0f : fieldNumber(*factor[axis]);
    return out;
}

anchorKind scaleDialog::anchor() const {
    return chosenAnchor(anchors);
}

void scaleDialog::accept() {
    // Without an operation OK simply closes.
    if (!apply || apply(factors(), anchor()))
        QDialog::accept();
}
