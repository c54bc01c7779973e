/*
 * Lets the user fill in a form for a template instance and makes the entity from it. The
 * constructor reads a starting form from the map and fills the controls, form() reads the controls
 * back into a copy of it, and accept() checks that copy before building the instance. The caller
 * runs the dialog and then collects the entity with takeInstance(), which hands over ownership.
 */
#include "app/ui/templateInstanceDialog.h"
#include "app/ui/dialogParts.h"

#include "app/ui/anglePicker.h"
#include "app/ui/keyEditorDialog.h"
#include "document/entity.h"
#include "platform/userPrompts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QLineEdit* idEdit(const std::string& text, int id, QWidget* parent) {
    auto* e = new QLineEdit(latin1(text), parent);
    e->setObjectName(QString::number(id));
    // A starting text longer than 1023 characters is cut to that length as well.
    e->setMaxLength(1023);
    return e;
}

} // namespace

templateInstanceDialog::templateInstanceDialog(const mapEntity& map, QWidget* parent)
    : QDialog(parent), initial(templateInstanceFormFor(map)) {
    setObjectName("1034");
    setWindowTitle("New Template Instance");
    // The button below reads pickAngle when it is clicked, so another function may be put in after
    // construction.
    pickAngle = [this](const std::string& angle) { return anglePicker::pick(angle, this); };
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Template class", this), 0, 0);
    templates = new QComboBox(this);
    templates->setObjectName("102");
    for (const std::string& t : initial.templates)
        templates->addItem(latin1(t));
    // The index can be set only once the items are in, as an empty combo has no row to select.
    templates->setCurrentIndex(initial.chosen);
    grid->addWidget(templates, 0, 1, 1, 3);
    static const char* const AXES[3] = {"Scale X", "Scale Y", "Scale Z"};
    const std::string* texts[3] = {&initial.scaleX, &initial.scaleY, &initial.scaleZ};
    for (int k = 0; k < 3; ++k) {
        grid->addWidget(new QLabel(AXES[k], this), 1 + k, 0);
        scales[k] = idEdit(*texts[k], 104 + k, this);
        grid->addWidget(scales[k], 1 + k, 1, 1, 3);
    }
    grid->addWidget(new QLabel("Rotate", this), 4, 0);
    rotate = idEdit(initial.rotate, 107, this);
    grid->addWidget(rotate, 4, 1, 1, 2);
    auto* pick = new QPushButton("...", this);
    pick->setObjectName("108");
    // Keeps Enter in one of the fields from pressing this button instead of OK.
    pick->setAutoDefault(false);
    pick->setMaximumWidth(32);
    grid->addWidget(pick, 4, 3);
    grid->addWidget(new QLabel("Name", this), 5, 0);
    name = idEdit(initial.name, 109, this);
    grid->addWidget(name, 5, 1, 1, 3);
    layout->addLayout(grid);
    const okCancelRow buttons = okCancelButtons(this);
    ok = buttons.ok;
    // Decided once from the starting form, which is enough because the template list does not
    // change while the dialog is open.
    ok->setEnabled(canMakeInstance(initial));
    layout->addLayout(buttons.row);
    connect(pick, &QPushButton::clicked, this, [this] {
        const std::string angle = pickAngle(fromLatin1(rotate->text()));
        // An empty answer from the picker leaves the rotation as it was.
        if (!angle.empty())
            rotate->setText(latin1(angle));
    });
}

templateInstanceForm templateInstanceDialog::form() const {
    // Starting from the initial form keeps the parts that no control edits, such as the list of
    // templates that chosen indexes. Without templates chosen is -1.
    templateInstanceForm f = initial;
    f.chosen = templates->currentIndex();
    f.scaleX = fromLatin1(scales[0]->text());
    f.scaleY = fromLatin1(scales[1]->text());
    f.scaleZ = fromLatin1(scales[2]->text());
    f.rotate = fromLatin1(rotate->text());
    f.name = fromLatin1(name->text());
    return f;
}

void templateInstanceDialog::accept() {
    // The form is read once, so the values checked are the very ones the instance is made from.
    const templateInstanceForm f = form();
    if (const std::optional<std::string> problem = templateInstanceProblem(f)) {
        prompts().messageBox("Cannot continue", *problem, promptButtons::ok, promptIcon::stop);
        return;
    }
    made = makeInstance(f);
    QDialog::accept();
}
