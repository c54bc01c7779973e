/*
 * Builds the compile options dialog and keeps its controls and one compileForm in step. The
 * constructor fills the form from the options, makes the controls and connects them so that an
 * edit lands in the form; the options are handed on for writing only in accept(). In the other
 * direction showForm() sets controls from the form with `showing` raised, and the handlers ignore
 * the signals this causes. The thread number has two views, four radio buttons and the "Other"
 * edit: the form's text decides, and showThreadButton() derives the buttons from it.
 */
#include "compile/ui/compileOptionsDialog.h"

#include "app/compileSetup.h"
#include "app/options.h"
#include "app/ui/dialogParts.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

using namespace compileControl;

namespace {

// Linear search by flag. A flag missing from the table yields the first entry, so the returned
// reference is always valid, but the box would then carry that entry's caption and id.
const compileFlagBox& boxFor(uint16_t flag) {
    for (const compileFlagBox& b : compileFlagBoxes)
        if (b.flag == flag)
            return b;
    return compileFlagBoxes[0];
}

} // namespace

compileOptionsDialog::compileOptionsDialog(options& o, QWidget* parent)
    : QDialog(parent), target(o), current(compileFormFrom(o)) {
    setObjectName("1012");
    setWindowTitle("Compiling options");

    // Makes the check box of one flag and records it in `boxes`, which is how showForm() finds it
    // again. A flag whose box is not made through here would not be shown from the form.
    const auto box = [this](uint16_t flag, QWidget* into) {
        const compileFlagBox& b = boxFor(flag);
        auto* c = new QCheckBox(QString::fromUtf8(b.caption), into);
        setControlId(c, b.id);
        boxes[flag] = c;
        connect(c, &QCheckBox::toggled, this, [this, flag](bool on) {
            if (!showing)
                current.setFlag(flag, on);
        });
        return c;
    };
    // The pointer to member tells the shared handler which string of the form this edit writes, so
    // one lambda serves all four tools.
    const auto paramEdit = [this](uint16_t id, std::string compileForm::*field, QWidget* into) {
        auto* e = new QLineEdit(into);
        setControlId(e, id);
        // The options keep 99 characters: the edit takes no more, so what is seen is stored.
        e->setMaxLength(static_cast<int>(COMPILE_PARAMS_MAX));
        params[id] = e;
        connect(e, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (!showing)
                current.*field = text.toStdString();
        });
        return e;
    };
    // The edit spans columns 1 to 3, to line up under a first row of up to four check boxes.
    const auto paramRow = [](QGridLayout* grid, int row, QLineEdit* edit) {
        grid->addWidget(new QLabel("Extra params:", edit->parentWidget()), row, 0);
        grid->addWidget(edit, row, 1, 1, 3);
    };

    auto* qbsp = titledGroup("QBSP", qbspGroup, this);
    auto* qbspGrid = new QGridLayout(qbsp);
    qbspGrid->addWidget(box(compileFlag::runQbsp, qbsp), 0, 0);
    qbspGrid->addWidget(box(compileFlag::noFill, qbsp), 0, 1);
    qbspGrid->addWidget(box(compileFlag::onlyEntities, qbsp), 0, 2);
    qbspGrid->addWidget(box(compileFlag::qbspVerbose, qbsp), 0, 3);
    paramRow(qbspGrid, 1, paramEdit(qbspParams, &compileForm::qbspParams, qbsp));

    auto* light = titledGroup("Light", lightGroup, this);
    auto* lightGrid = new QGridLayout(light);
    lightGrid->addWidget(box(compileFlag::runLight, light), 0, 0);
    lightGrid->addWidget(box(compileFlag::extraSampling, light), 0, 1);
    paramRow(lightGrid, 1, paramEdit(lightParams, &compileForm::lightParams, light));

    auto* vis = titledGroup("Vis", visGroup, this);
    auto* visGrid = new QGridLayout(vis);
    visGrid->addWidget(box(compileFlag::runVis, vis), 0, 0);
    visGrid->addWidget(box(compileFlag::visFast, vis), 0, 1);
    visGrid->addWidget(box(compileFlag::visVerbose, vis), 0, 2);
    visLevels = new QButtonGroup(this);
    auto* levelRow = new QHBoxLayout;
    // The level is the button's id in the group, so the handler and showForm() need no
    // translation. The control ids run on from firstVisLevel: level 3 gets firstVisLevel + 2.
    for (int level = 1; level <= 4; ++level) {
        auto* r = new QRadioButton(QString("Level %1").arg(level), vis);
        setControlId(r, firstVisLevel + level - 1);
        visLevels->addButton(r, level);
        levelRow->addWidget(r);
    }
    // Changing the level toggles two buttons, the old one off and the new one on; only the one
    // going on carries the new level.
    connect(visLevels, &QButtonGroup::idToggled, this, [this](int level, bool on) {
        if (on && !showing)
            current.visLevel = static_cast<uint8_t>(level);
    });
    visGrid->addLayout(levelRow, 1, 0, 1, 4);
    paramRow(visGrid, 2, paramEdit(visParams, &compileForm::visParams, vis));

    auto* quake = titledGroup("Quake", quakeGroup, this);
    auto* quakeGrid = new QGridLayout(quake);
    quakeGrid->addWidget(box(compileFlag::runGame, quake), 0, 0);
    paramRow(quakeGrid, 1, paramEdit(quakeParams, &compileForm::quakeParams, quake));

    auto* threads = titledGroup("Threds", threadsGroup, this);
    auto* threadRow = new QHBoxLayout(threads);
    threadButtons = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        auto* r = new QRadioButton(QString::number(k), threads);
        setControlId(r, firstThreadButton + k - 1);
        threadButtons->addButton(r, k);
        threadRow->addWidget(r);
        // A click writes its number into "Other", which the buttons then follow.
        connect(r, &QRadioButton::clicked, this, [this, k] {
            // This hangs on clicked, which setChecked() does not emit, so showThreadButton() can
            // set the buttons without coming back here. The setText() below runs the handler of
            // "Other", which stores the same text and sets the button again.
            current.chooseThreadButton(k);
            other->setText(QString::fromStdString(current.threadsText));
        });
    }
    threadRow->addWidget(new QLabel("Other:", threads));
    other = new QLineEdit(threads);
    setControlId(other, threadsOther);
    other->setMaximumWidth(60);
    threadRow->addWidget(other);
    // Typing a number moves the radio buttons along. While showForm() runs this does nothing, and
    // showForm() updates the buttons itself afterwards.
    connect(other, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (showing)
            return;
        current.threadsText = text.toStdString();
        showThreadButton();
    });
    enabled = new QCheckBox("Enabled", threads);
    setControlId(enabled, threadsEnabled);
    threadRow->addWidget(enabled);
    connect(enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing)
            current.threadsEnabled = on;
    });

    auto* general = new QGridLayout;
    general->addWidget(box(compileFlag::memoryConservation, this), 0, 0);
    general->addWidget(box(compileFlag::saveOnlyVisible, this), 0, 1);
    general->addWidget(box(compileFlag::autoClose, this), 1, 0);
    general->addWidget(box(compileFlag::qbspNoWait, this), 1, 1);

    auto* buttons = new QHBoxLayout;
    auto* standardButton = idButton("Standard", compileControl::standard, this);
    auto* ok = idButton("OK", 1, this);
    auto* cancel = idButton("Cancel", 2, this);
    // Enter triggers OK, and with it the accept() of this class, which may refuse to close.
    ok->setDefault(true);
    buttons->addWidget(standardButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(standardButton, &QPushButton::clicked, this, [this] { standard(); });
    connect(ok, &QPushButton::clicked, this, &compileOptionsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* group : {qbsp, light, vis, quake, threads})
        layout->addWidget(group);
    layout->addLayout(general);
    layout->addLayout(buttons);

    // Must come after all controls are made: it uses both button groups, "Other" and "Enabled"
    // without checking that they exist.
    showForm();
    // The parameter edits are filled here, once; showForm() does not touch them. `showing` is
    // false by now, so each setText() that changes an edit also writes the text back to the form,
    // cut to the edit's maximum length if it was longer.
    for (auto& [id, edit] : params) {
        const std::string& text = id == qbspParams    ? current.qbspParams
                                  : id == lightParams ? current.lightParams
                                  : id == visParams   ? current.visParams
                                                      : current.quakeParams;
        edit->setText(QString::fromStdString(text));
    }
}

// Setting a control emits the same signals as a user's edit, hence the flag around the whole
// block.
void compileOptionsDialog::showForm() {
    showing = true;
    for (auto& [flag, c] : boxes)
        c->setChecked(current.has(flag));
    // button() returns null for an id the group does not have, so a level outside 1 to 4 leaves
    // the radio buttons as they were.
    if (QAbstractButton* level = visLevels->button(current.visLevel))
        level->setChecked(true);
    other->setText(QString::fromStdString(current.threadsText));
    enabled->setChecked(current.threadsEnabled);
    showing = false;
    // Needed here because the handler of "Other" returned early while `showing` was set.
    showThreadButton();
}

void compileOptionsDialog::showThreadButton() {
    // 0 stands for a text that matches none of the buttons. Any other value must be an id from 1
    // to 4, since the result of button(k) is used unchecked.
    const int k = current.threadButton();
    if (k != 0) {
        threadButtons->button(k)->setChecked(true);
        return;
    }
    // None of the four: an exclusive group cannot uncheck its last button by itself.
    threadButtons->setExclusive(false);
    for (QAbstractButton* b : threadButtons->buttons())
        b->setChecked(false);
    // Without this the next click would leave the previous button checked as well.
    threadButtons->setExclusive(true);
}

// Changes only the form and the controls; Cancel afterwards still leaves the options as they were.
void compileOptionsDialog::standard() {
    current.standard();
    showForm();
}

// The base accept() is what closes the dialog, so skipping it when the form is refused keeps the
// window open with the user's entries in place.
void compileOptionsDialog::accept() {
    if (storeCompileForm(current, target))
        QDialog::accept();
}
