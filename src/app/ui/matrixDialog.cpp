/*
 * Collects the numbers of a matrix operation and hands them on as one matrix to a callback that
 * the caller supplies. runMatrixDialog tests the tool and the selection's box first, then runs the
 * dialog; accept reads the fields afresh on each OK. The box is taken once, before the dialog
 * opens, so the anchor choices stay fixed while it is up.
 */
#include "app/ui/matrixDialog.h"

#include "app/ui/dialogControls.h"
#include "app/ui/dialogParts.h"
#include "edit/selectionTransform.h"
#include "platform/userPrompts.h"
#include "tools/tool.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {
// The cells' control ids by row and column, as the rows are laid out on screen.
constexpr int CELL_IDS[3][3] = {{102, 103, 104}, {106, 107, 105}, {109, 110, 108}};
} // namespace

matrixDialog::matrixDialog(purpose use, const vec3& mins, const vec3& maxs, operation apply,
                           QWidget* parent)
    : QDialog(parent), apply(std::move(apply)), boxMins(mins), boxMaxs(maxs) {
    const bool duplicate = use == purpose::duplicate;
    setObjectName(duplicate ? "1029" : "1011");
    setWindowTitle(duplicate ? "Duplicate" : "Operate");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Matrix:"), 0, 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Ones on the diagonal and zeros elsewhere start the matrix as the identity. The cells
            // are stored by position and not by control id: row 1, column 2 goes to index 5
            // although its id is 105.
            QLineEdit* cell = numberField(this, CELL_IDS[r][c], r == c ? "1" : "0");
            cells[static_cast<std::size_t>(r * 3 + c)] = cell;
            grid->addWidget(cell, r + 1, c);
        }
    layout->addLayout(grid);
    anchors = anchorButtons(this, layout);
    auto* moves = new QGridLayout;
    const char* axes[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        moves->addWidget(new QLabel(QString("Translate %1:").arg(axes[axis])), axis, 0);
        // X, Y and Z get the ids 112, 113 and 114, next to the count's 115.
        translation[axis] = numberField(this, 112 + axis, "16");
        moves->addWidget(translation[axis], axis, 1);
    }
    moves->addWidget(new QLabel(duplicate ? "Number of Duplications:"
                                          : "Repeat (for compatibility with multiple paste):"),
                     3, 0);
    count = numberField(this, 115, "1");
    moves->addWidget(count, 3, 1);
    layout->addLayout(moves);
    // For Operate followBox stays null, which follow() answers with false.
    if (duplicate) {
        followBox = new QCheckBox("Follow translation", this);
        followBox->setObjectName("116");
        layout->addWidget(followBox);
    }
    layout->addLayout(okCancelButtons(this).row);
}

matrix matrixDialog::dialogMatrix() const {
    matrix m(4, 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = fieldNumber(*cells[static_cast<std::size_t>(r * 3 + c)]);
    vec3 anchor = boxMins;
    switch (chosenAnchor(anchors)) {
    case anchorKind::minimum:
        break;
    case anchorKind::maximum:
        anchor = boxMaxs;
        break;
    case anchorKind::centre:
        // The middle of the box on each axis: 0 and 64 give 32.
        anchor = scale(add(boxMins, boxMaxs), 0.5f);
        break;
    }
    for (int r = 0; r < 3; ++r)
        m(r, 3) = anchor[r];
    for (int c = 0; c < 3; ++c)
        m(3, c) = fieldNumber(*translation[c]);
    m(3, 3) = fieldNumber(*count);
    return m;
}

bool matrixDialog::follow() const {
    return followBox && followBox->isChecked();
}

void matrixDialog::accept() {
    // Without a callback OK just closes the dialog.
    if (!apply || apply(dialogMatrix(), follow()))
        QDialog::accept();
}

void runMatrixDialog(matrixDialog::purpose use, mapEntity& map, const tool* current,
                     matrixDialog::operation apply, QWidget* parent) {
    if (!current || !current->allowsMatrix())
        return;
    vec3 mins;
    vec3 maxs;
    // The two corners are used only once selectionBounds has returned true.
    if (!selectionBounds(map, mins, maxs)) {
        prompts().messageBox("Cannot continued", "Select one or more brushes first",
                             promptButtons::ok, promptIcon::stop);
        return;
    }
    matrixDialog dialog(use, mins, maxs, std::move(apply), parent);
    dialog.exec();
}
