/*
 * Asks for a key name and a key value to search entities by, and hands the answers back as one
 * findRequest. The constructor builds the fields and links each one to its tick box; the search
 * itself is not done here. request reads the widgets at the moment it is called, so it has to be
 * called while the dialog still exists.
 */
#include "app/ui/findDialog.h"

#include "app/ui/dialogParts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
QLineEdit* findEdit(int id, const char* text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::number(id));
    edit->setMaxLength(FIND_TEXT_LIMIT);
    edit->setMinimumWidth(220);
    return edit;
}
QCheckBox* useBox(int id, bool ticked, QWidget* parent) {
    auto* box = new QCheckBox("Use", parent);
    box->setObjectName(QString::number(id));
    box->setChecked(ticked);
    return box;
}
} // namespace

findDialog::findDialog(uint16_t findFlags, QWidget* parent) : QDialog(parent) {
    setObjectName("1009");
    setWindowTitle("Find entity");
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Find entities by their keys", this);
    heading->setObjectName("120");
    heading->setFont(titleFont());
    layout->addWidget(heading);
    auto* grid = new QGridLayout;
    // The starting ticks agree with the starting texts: the name is filled in and used, the value
    // is empty and not used.
    keyName = findEdit(101, "targetname", this);
    keyValue = findEdit(102, "", this);
    useName = useBox(103, true, this);
    useValue = useBox(104, false, this);
    grid->addWidget(new QLabel("Key name", this), 0, 0);
    grid->addWidget(keyName, 0, 1);
    grid->addWidget(useName, 0, 2);
    grid->addWidget(new QLabel("Key value", this), 1, 0);
    grid->addWidget(keyValue, 1, 1);
    grid->addWidget(useValue, 1, 2);
    layout->addLayout(grid);
    caseSensitive = new QCheckBox("Case sensitive", this);
    caseSensitive->setObjectName("150");
    caseSensitive->setChecked((findFlags & 1) != 0);
    layout->addWidget(caseSensitive);
    // textEdited fires for the user's typing but not for setText. A box can still be ticked or
    // unticked by hand, and that choice holds until the next edit of its field.
    connect(keyName, &QLineEdit::textEdited, this,
            [this](const QString& text) { useName->setChecked(!text.isEmpty()); });
    connect(keyValue, &QLineEdit::textEdited, this,
            [this](const QString& text) { useValue->setChecked(!text.isEmpty()); });

    const okCancelRow buttons = okCancelButtons(this);
    auto* help = idButton("Help", 9, this);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
    // press Help when it has the focus.
    help->setAutoDefault(false);
    buttons.row->addWidget(help);
    layout->addLayout(buttons.row);
}

// The texts are passed on even when their boxes are unticked, so the receiver has to look at the
// flags as well.
findRequest findDialog::request() const {
    return {keyName->text().toStdString(), keyValue->text().toStdString(), useName->isChecked(),
            useValue->isChecked(), caseSensitive->isChecked()};
}
