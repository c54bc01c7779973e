/*
 * Asks for a path name in a modal dialog: ask runs it, accept refuses text that cannot be saved,
 * and name reads the field once the dialog has been accepted.
 */
#include "app/ui/layPathDialog.h"

#include "app/ui/dialogParts.h"
#include "platform/userPrompts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

layPathDialog::layPathDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("1036");
    setWindowTitle("Lay path");
    auto* layout = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel("Path name", this));
    field = new QLineEdit("t1path1c", this);
    setControlId(field, 109);
    line->addWidget(field);
    layout->addLayout(line);
    layout->addLayout(okCancelButtons(this).row);
    field->selectAll();
    field->setFocus();
}

std::string layPathDialog::name() const {
    // A shorter name passes unchanged; "averylongpathname" (17) becomes "averylongpathna" (15). An
    // empty field gives an empty name, which is not the same as the nullopt of Cancel.
    return field->text().toStdString().substr(0, 15);
}

void layPathDialog::accept() {
    // The map writer refuses these in a value: the corners could never be saved.
    if (field->text().contains('"') || field->text().contains('\n') ||
        field->text().contains('\r')) {
        prompts().messageBox("Cannot continue",
                             "A path name cannot hold a double quote or a line break",
                             promptButtons::ok, promptIcon::stop);
        // Skipping QDialog::accept keeps exec running with the typed text still in the field.
        return;
    }
    QDialog::accept();
}

std::optional<std::string> layPathDialog::ask(QWidget* parent) {
    layPathDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}
