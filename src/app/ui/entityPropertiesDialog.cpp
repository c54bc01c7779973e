/*
 * Edits the keys of one entity through a form held in `current`. fill() turns the entity into the
 * form with fillForm, and showForm puts the form into the controls; readControls goes the other
 * way, and apply() writes the checked form back with applyForm. The buttons that change the form
 * read the controls first, change `current`, then show the changed part again. The `filling` flag
 * marks the times when the code itself sets controls, so that their signals are not taken for the
 * user's. For an entity of a map, followChange refills or closes the dialog as the map changes.
 */
#include "app/ui/entityPropertiesDialog.h"

#include "app/ui/anglePicker.h"
#include "app/ui/classMenu.h"
#include "app/ui/dialogList.h"
#include "app/ui/dialogParts.h"
#include "app/ui/keyEditorDialog.h"
#include "document/edit.h"
#include "document/entityClass.h"
#include "platform/userPrompts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The dialog's buttons leave Return to the focused list and edits.
QPushButton* button(const char* caption, int id, QWidget* parent) {
    QPushButton* b = idButton(caption, id, parent);
    // A push button inside a QDialog is auto-default unless told otherwise, and would become the
    // default button while it has the focus. OK is made the default separately in build().
    b->setAutoDefault(false);
    return b;
}

QCheckBox* idBox(const QString& caption, int id, QWidget* parent) {
    auto* b = new QCheckBox(caption, parent);
    setControlId(b, id);
    return b;
}

// The "known class" mark beside the class: a small drawn badge, so no artwork has to ship.
QPixmap knownClassPicture() {
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(41, 96, 32));
    g.setPen(QPen(QColor(20, 50, 15), 1));
    // The half-pixel corners put the one pixel wide outline on whole pixels: it is centred on 1.5
    // and so covers 1 to 2.
    g.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    g.setPen(QPen(Qt::white, 2.5));
    g.drawLine(QPointF(6, 12.5), QPointF(10.5, 17));
    g.drawLine(QPointF(10.5, 17), QPointF(18, 7));
    return p;
}

// Only the copy for display is changed: "a\r\nb" is shown as "a\nb", while a lone "\n" stays as it
// is.
QString shownDescription(const std::string& text) {
    QString s = latin1(text);
    s.replace("\r\n", "\n");
    return s;
}

// Controls 127-134 are spawnflag bits 0-7; "E", "N", "H", "DM" are 117, 118, 119, 116; the five
// display flags 121, 122, 135, 136, 137.
constexpr int DIFFICULTY_IDS[4] = {117, 118, 119, 116};
// In the order of DIFFICULTY_IDS; the shared index is also the one into `difficulty` and the
// form's `present`, so the arrays have to be reordered together.
constexpr const char* DIFFICULTY_CAPTIONS[4] = {"E", "N", "H", "DM"};
constexpr int DISPLAY_IDS[5] = {121, 122, 135, 136, 137};
// Entry b goes with DISPLAY_IDS[b] and with displayFlags[b] of both the dialog and the form.
constexpr const char* DISPLAY_CAPTIONS[5] = {"Draw links", "Is light", "Only render textured",
                                             "Only textured wireframe", "Only wireframe"};

} // namespace

// The controls must exist before fill() writes to them, and a notification can call fill(), so
// build() comes before the subscription.
entityPropertiesDialog::entityPropertiesDialog(mapEntity& map, entity& e, QWidget* parent)
    : QDialog(parent), ref(map.refTo(&e)) {
    build();
    events = map.subscribe([this](const documentChange& c) { followChange(c); });
    fill();
}

// There is no subscription here and `ref` stays empty, so the code that needs a map sees none. The
// entity is kept as a plain pointer and has to outlive the dialog.
entityPropertiesDialog::entityPropertiesDialog(entity& detachedEntity, QWidget* parent)
    : QDialog(parent), detached(&detachedEntity) {
    build();
    fill();
}

entityPropertiesDialog::~entityPropertiesDialog() = default;

// A detached entity wins; otherwise the reference is resolved anew on each call, because the
// entity may have left the map since the last one. Callers have to handle null.
entity* entityPropertiesDialog::shownEntity() const {
    return detached ? detached : ref.resolve();
}

// Falls back to the default list both for an entity of no map and for a map that has no class list
// of its own.
const entityClassList& entityPropertiesDialog::classes() const {
    const mapEntity* m = map();
    return m && m->getClassList() ? *m->getClassList() : defaultClassList();
}

void entityPropertiesDialog::build() {
    setObjectName("1001");
    setWindowTitle("Entity Properties");
    // The handlers call these three through the members, so a function put in after construction
    // takes effect at the next click.
    editKey = [this](const std::string& title, const keyRow& key) {
        return keyEditorDialog::edit(title, key, this);
    };
    pickAngle = [this](const std::string& angle) { return anglePicker::pick(angle, this); };
    // The leading :: picks the free function; without it the name would find the member
    // chooseClass(), which takes no arguments.
    pickClass = [this](QPoint where) { return ::chooseClass(classes(), where, this); };

    auto* outer = new QHBoxLayout(this);
    auto* left = new QWidget(this);
    auto* l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Entityname", left), 0, 0);
    entityName = new QLineEdit(left);
    entityName->setObjectName("101");
    fields->addWidget(entityName, 0, 1, 1, 3);
    fields->addWidget(new QLabel("Classname", left), 1, 0);
    className = new QLineEdit(left);
    className->setObjectName("106");
    fields->addWidget(className, 1, 1, 1, 2);
    // The texts are kept whole, however long.
    entityName->setMaxLength(std::numeric_limits<int>::max());
    className->setMaxLength(std::numeric_limits<int>::max());
    classButton = button("...", 113, left);
    classButton->setMaximumWidth(32);
    fields->addWidget(classButton, 1, 3);
    fields->addWidget(new QLabel("Origin", left), 2, 0);
    // The ids run 102, 103, 104 for x, y, z, in grid columns 1 to 3 beside the label.
    for (int k = 0; k < 3; ++k) {
        auto* edit = new QLineEdit(left);
        edit->setObjectName(QString::number(102 + k));
        fields->addWidget(edit, 2, 1 + k);
        origin[static_cast<std::size_t>(k)] = edit;
    }
    l->addLayout(fields);
    auto* originButtons = new QHBoxLayout;
    auto* noOriginButton = button("No Origin", 126, left);
    auto* angleButton = button("Angle...", 114, left);
    auto* viewpointButton = button("See viewpoint", 123, left);
    originButtons->addWidget(noOriginButton);
    originButtons->addWidget(angleButton);
    originButtons->addWidget(viewpointButton);
    l->addLayout(originButtons);

    auto* flagsBox = new QGroupBox("Spawnflags", left);
    auto* flagsGrid = new QGridLayout(flagsBox);
    // Two columns of four, filled downwards: flag 5 has id 132 and sits in row 5 % 4 = 1, column 5
    // / 4 = 1.
    for (int b = 0; b < 8; ++b) {
        QCheckBox* box = idBox(QString("Flag %1").arg(b), 127 + b, flagsBox);
        flagsGrid->addWidget(box, b % 4, b / 4);
        spawnflags[static_cast<std::size_t>(b)] = box;
    }
    l->addWidget(flagsBox);
    auto* lower = new QHBoxLayout;
    auto* difficultyBox = new QGroupBox("Difficulty", left);
    auto* difficultyRow = new QHBoxLayout(difficultyBox);
    for (std::size_t d = 0; d < 4; ++d) {
        difficulty[d] = idBox(DIFFICULTY_CAPTIONS[d], DIFFICULTY_IDS[d], difficultyBox);
        difficultyRow->addWidget(difficulty[d]);
    }
    lower->addWidget(difficultyBox);
    knownPicture = new QLabel(left);
    knownPicture->setObjectName("150");
    knownPicture->setPixmap(knownClassPicture());
    knownPicture->setToolTip("The class is known");
    lower->addWidget(knownPicture);
    l->addLayout(lower);
    auto* displayBox = new QGroupBox("Cindral flags", left);
    auto* displayGrid = new QGridLayout(displayBox);
    // Three rows, filled downwards: entry 3 starts the second column at row 0, column 1.
    for (std::size_t b = 0; b < 5; ++b) {
        displayFlags[b] = idBox(DISPLAY_CAPTIONS[b], DISPLAY_IDS[b], displayBox);
        displayGrid->addWidget(displayFlags[b], static_cast<int>(b % 3), static_cast<int>(b / 3));
    }
    l->addWidget(displayBox);
    l->addStretch();
    auto* buttons = new QHBoxLayout;
    // This caption is also state: toggleWidth() and isWide() compare the text, so it must be
    // changed there as well.
    moreLess = button("More>>>", 111, left);
    auto* applyButton = button("Apply", 112, left);
    auto* ok = button("OK", 1, left);
    ok->setDefault(true);
    auto* cancel = button("Cancel", 2, left);
    for (QPushButton* b : {moreLess, applyButton, ok, cancel})
        buttons->addWidget(b);
    l->addLayout(buttons);
    outer->addWidget(left);

    keysPanel = new QWidget(this);
    auto* r = new QVBoxLayout(keysPanel);
    r->setContentsMargins(0, 0, 0, 0);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Keys", keysPanel), 0, 0);
    lists->addWidget(new QLabel("Values", keysPanel), 0, 1);
    names = new QListWidget(keysPanel);
    names->setObjectName("105");
    values = new QListWidget(keysPanel);
    values->setObjectName("109");
    lists->addWidget(names, 1, 0);
    lists->addWidget(values, 1, 1);
    r->addLayout(lists, 1);
    auto* keyButtons = new QHBoxLayout;
    auto* addKey = button("&Add Key", 107, keysPanel);
    auto* deleteKey = button("&Delete key", 108, keysPanel);
    auto* copyKey = button("&Copy", 124, keysPanel);
    auto* pasteKey = button("&Paste", 125, keysPanel);
    for (QPushButton* b : {addKey, deleteKey, copyKey, pasteKey})
        keyButtons->addWidget(b);
    r->addLayout(keyButtons);
    r->addWidget(new QLabel("Description", keysPanel));
    description = new QPlainTextEdit(keysPanel);
    description->setObjectName("110");
    description->setReadOnly(true);
    description->setMaximumHeight(110);
    r->addWidget(description);
    keysPanel->hide();
    outer->addWidget(keysPanel, 1);

    // textEdited is sent for the user's typing but not for setText(), so showing the form does not
    // come back here as a class change. chooseClass() has to call classTyped() itself for the same
    // reason.
    connect(className, &QLineEdit::textEdited, this, [this] { classTyped(); });
    connect(classButton, &QPushButton::clicked, this, [this] { chooseClass(); });
    connect(noOriginButton, &QPushButton::clicked, this, [this] { noOrigin(); });
    connect(angleButton, &QPushButton::clicked, this, [this] {
        // The picker starts from the angle row's value, or from an empty text when angleRow gives
        // a negative row.
        readControls();
        const int row = angleRow(current);
        takeAngle(current,
                  pickAngle(row >= 0 ? current.rows[static_cast<std::size_t>(row)].value : ""));
        showRows();
    });
    connect(viewpointButton, &QPushButton::clicked, this, [this] { seeViewpoint(); });
    connect(moreLess, &QPushButton::clicked, this, [this] { toggleWidth(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    // The dialog stays open when apply() refuses, so the user can correct the field.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (apply())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QListWidget* list : {names, values}) {
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { selectRow(row); });
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, list](QListWidgetItem* item) { rowDoubleClicked(list->row(item)); });
    }
    // The two lists scroll as one.
    connect(names->verticalScrollBar(), &QScrollBar::valueChanged, values->verticalScrollBar(),
            &QScrollBar::setValue);
    // The pair of connections does not loop: a scroll bar sends valueChanged only when its value
    // differs, so the echo from the other list stops there.
    connect(values->verticalScrollBar(), &QScrollBar::valueChanged, names->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(addKey, &QPushButton::clicked, this, [this] {
        readControls();
        addKeyRow(current);
        showRows();
    });
    connect(deleteKey, &QPushButton::clicked, this, [this] {
        readControls();
        deleteKeyRow(current);
        showRows();
    });
    connect(copyKey, &QPushButton::clicked, this, [this] {
        readControls();
        copyKeyRow(current);
    });
    connect(pasteKey, &QPushButton::clicked, this, [this] {
        readControls();
        pasteKeyRow(current);
        showRows();
    });
    toggleWidth();
    toggleWidth(); // starts narrow, at its size in dialog units
}

// Whatever was typed but not applied is replaced by the entity's own keys. When the entity is gone
// the controls keep what they show.
void entityPropertiesDialog::fill() {
    const entity* e = shownEntity();
    if (!e)
        return;
    const mapEntity* m = map();
    // The second argument is true when the entity shown is the map itself, its worldspawn. The
    // test of m keeps it false for a detached entity.
    current = fillForm(*e, m && e == m);
    showForm();
    // Raised to the top without moving, resizing or activating it.
    if (isVisible())
        raise();
}

// Copies the whole form into the controls. `filling` is set throughout, because setting rows sends
// signals that selectRow() would otherwise write back into the form.
void entityPropertiesDialog::showForm() {
    filling = true;
    entityName->setText(latin1(current.entityName));
    className->setText(latin1(current.className));
    className->setReadOnly(current.classReadOnly);
    classButton->setEnabled(!current.classReadOnly);
    for (std::size_t k = 0; k < 3; ++k) {
        // Without an origin the fields are blank and disabled, whatever text the form still holds
        // for them.
        origin[k]->setText(current.originEnabled ? latin1(current.origin[k]) : QString());
        origin[k]->setEnabled(current.originEnabled);
    }
    for (std::size_t b = 0; b < 8; ++b)
        spawnflags[b]->setChecked(current.spawnflags[b]);
    for (std::size_t d = 0; d < 4; ++d)
        difficulty[d]->setChecked(current.present[d]);
    for (std::size_t b = 0; b < 5; ++b)
        displayFlags[b]->setChecked(current.displayFlags[b]);
    showRows();
    // Reads the class from the className edit, so it has to come after that edit has been set.
    showClassParts();
    filling = false;
}

// The counterpart of showForm(). The key rows are not read, as they live in `current` and the
// lists merely display them; selectRow() keeps the selected row up to date.
void entityPropertiesDialog::readControls() {
    current.entityName = fromLatin1(entityName->text());
    current.className = fromLatin1(className->text());
    // Fields of a disabled origin are blank, and reading them would overwrite the form's texts
    // with nothing.
    if (current.originEnabled)
        for (std::size_t k = 0; k < 3; ++k)
            current.origin[k] = fromLatin1(origin[k]->text());
    for (std::size_t b = 0; b < 8; ++b)
        current.spawnflags[b] = spawnflags[b]->isChecked();
    for (std::size_t d = 0; d < 4; ++d)
        current.present[d] = difficulty[d]->isChecked();
    for (std::size_t b = 0; b < 5; ++b)
        current.displayFlags[b] = displayFlags[b]->isChecked();
}

const entityForm& entityPropertiesDialog::form() {
    readControls();
    return current;
}

// Runs both on its own and inside showForm(), so it restores the earlier value of `filling`;
// setting it to false would end showForm's protection too early. Without the flag, clear() would
// change the current row and selectRow() would overwrite current.selectedRow before it is used
// below.
void entityPropertiesDialog::showRows() {
    const bool wasFilling = filling;
    filling = true;
    names->clear();
    values->clear();
    for (const keyRow& row : current.rows) {
        names->addItem(latin1(row.name));
        values->addItem(latin1(row.value));
    }
    names->setCurrentRow(current.selectedRow);
    values->setCurrentRow(current.selectedRow);
    filling = wasFilling;
}

// Setting the row in the other list sends currentRowChanged again, which the flag turns away at
// the top. Since the method goes on only when the flag was false, it can simply put it back to
// false.
void entityPropertiesDialog::selectRow(int row) {
    if (filling)
        return;
    current.selectedRow = row;
    // Selecting a row in either list selects it in the other.
    filling = true;
    names->setCurrentRow(row);
    values->setCurrentRow(row);
    filling = false;
}

// Follows the class text in the edit, applied or not: the description, the known mark and the
// eight spawnflag captions change with what is typed.
void entityPropertiesDialog::showClassParts() {
    const classDescription d = describeClass(classes(), fromLatin1(className->text()));
    description->setPlainText(shownDescription(d.description));
    knownPicture->setVisible(d.known);
    for (std::size_t b = 0; b < 8; ++b)
        spawnflags[b]->setText(latin1(d.flagCaptions[b]));
}

void entityPropertiesDialog::classTyped() {
    if (filling)
        return;
    readControls();
    classChanged(current, classes());
    // classChanged may have altered the display flags in the form, so they go back to their boxes.
    // The className edit is left alone, because setText() would move the cursor to the end in the
    // middle of typing.
    for (std::size_t b = 0; b < 5; ++b)
        displayFlags[b]->setChecked(current.displayFlags[b]);
    showClassParts();
}

void entityPropertiesDialog::chooseClass() {
    // The menu is asked to open at the lower left corner of the button. An empty result means that
    // nothing was chosen, and an id with no class name behind it is ignored too.
    const std::optional<int> id =
        pickClass(classButton->mapToGlobal(QPoint(0, classButton->height())));
    if (!id)
        return;
    if (const std::optional<std::string> name = classNameForCommand(classes(), *id)) {
        className->setText(latin1(*name));
        classTyped();
    }
}

void entityPropertiesDialog::rowDoubleClicked(int row) {
    readControls();
    if (row < 0 || row >= static_cast<int>(current.rows.size()))
        return;
    // A copy, not a reference: the helper below runs while the map can still notify this dialog,
    // and a fill() would replace current.rows.
    const keyRow key = current.rows[static_cast<std::size_t>(row)];
    if (equalsIgnoringCase(key.name, "angle")) {
        takeAngle(current, pickAngle(key.value));
    } else {
        const keyRow edited =
            editKey(keyEditorTitle(static_cast<unsigned>(row), current.entityName), key);
        takeEditedKey(current, row, edited);
    }
    showForm();
}

// A child widget counts as not visible until its dialog is shown, so the caption answers for a
// dialog that has been widened but not yet shown.
bool entityPropertiesDialog::isWide() const {
    return keysPanel->isVisible() || moreLess->text() == "<<<Less";
}

void entityPropertiesDialog::toggleWidth() {
    // The caption decides, as the button says what it will do.
    const bool widen = moreLess->text() == "More>>>";
    moreLess->setText(widen ? "<<<Less" : "More>>>");
    keysPanel->setVisible(widen);
    const QFontMetrics fm(font());
    const auto [w, h] = propertiesDialogSize(widen, fm.averageCharWidth(), fm.height());
    // The layout is brought up to date first, so that minimumSizeHint() counts the panel just
    // shown or hidden. The larger size wins: a computed width of 300 against a hint of 340 gives
    // 340.
    layout()->activate();
    resize(std::max(w, minimumSizeHint().width()), std::max(h, minimumSizeHint().height()));
}

void entityPropertiesDialog::noOrigin() {
    readControls();
    // A returned text is the reason for refusing; the origin fields are then left as they are.
    if (const std::optional<std::string> refusal = makeOriginless(current)) {
        refuse(*refusal);
        return;
    }
    for (QLineEdit* edit : origin) {
        edit->clear();
        edit->setEnabled(false);
    }
}

// Works from the controls, so an origin or angle that has not been applied yet can be looked at.
// Nothing is written to the entity.
void entityPropertiesDialog::seeViewpoint() {
    readControls();
    const entityClass* cls = formClass(classes(), current.className);
    vec3 at{0, 0, 0};
    // atof reads the leading number and gives 0 when there is none: "12x" counts as 12, and an
    // empty field as 0.
    for (int k = 0; k < 3; ++k)
        at[k] = static_cast<float>(std::atof(current.origin[static_cast<std::size_t>(k)].c_str()));
    // Gives the value of the first row with that name, in any case, or null when there is none.
    // The pointer leads into current.rows and holds until the rows change.
    auto rowValue = [this](std::string_view name) -> const std::string* {
        for (const keyRow& row : current.rows)
            if (equalsIgnoringCase(row.name, name))
                return &row.value;
        return nullptr;
    };
    const mapEntity* m = map();
    // The last argument says whether there is a map with a camera. The camera is dereferenced
    // below for any result that is not a refusal, so viewpointFor has to refuse when this is
    // false.
    const auto result = viewpointFor(current.originEnabled, at, rowValue("mangle"),
                                     rowValue("angle"), cls, m && m->camera);
    if (const auto* refusal = std::get_if<std::string>(&result)) {
        refuse(*refusal);
        return;
    }
    placeCameraAt(*m->camera, std::get<viewpoint>(result));
}

// The constant false lets apply() show the message and fail in one statement.
bool entityPropertiesDialog::refuse(const std::string& text) {
    prompts().messageBox("Cannot continue", text, promptButtons::ok, promptIcon::stop);
    return false;
}

// The form is checked before anything is written, so a refused Apply changes nothing. The result
// tells the OK button whether it may close the dialog.
bool entityPropertiesDialog::apply() {
    readControls();
    if (const std::optional<std::string> problem = formProblem(current))
        return refuse(*problem);
    if (detached) {
        // There is no map to record an undo step or to send a notification, so the entity is
        // written directly and the dialog refills itself.
        applyForm(current, *detached);
        fill();
        return true;
    }
    mapEntity* m = map();
    entity* e = ref.resolve();
    if (!m || !e) {
        close();
        return false;
    }
    // Only keys change: the entity is swapped in place with its keys recorded for undo; the
    // document's notification refills this dialog and repaints the views.
    edit change(*m, "Entity properties");
    // The entity is handed to the edit before applyForm touches it, so that the keys recorded for
    // undo are the old ones.
    change.changeKeys(e);
    applyForm(current, *e);
    change.commit();
    return true;
}

void entityPropertiesDialog::followChange(const documentChange& change) {
    if (change.closing()) {
        // The subscription and the reference are dropped before close(), so the dialog no longer
        // holds on to a map that is going away.
        events.reset();
        ref.reset();
        close();
        return;
    }
    entity* e = ref.resolve();
    if (!e) {
        // The entity left the map (deleted, undone away): nothing is left to edit.
        events.reset();
        close();
        return;
    }
    const entityId id = ref.id();
    // A change that does not come from an edit refills the dialog in any case. For an edit the
    // loops below look for this entity, so that work on unrelated entities does not wipe out what
    // has been typed but not applied.
    bool touched = change.source != documentChange::origin::edit;
    for (const auto& c : change.changed)
        touched = touched || (c.after && c.after->identity() == id);
    for (const entity* a : change.added)
        touched = touched || a->isInSubtree(e);
    if (touched)
        fill();
}

// Two references are compared rather than two pointers. A new dialog deletes itself when it
// closes, so a caller must not keep the returned pointer beyond that.
entityPropertiesDialog* openEntityProperties(dialogList& dialogs, mapEntity& map, entity& e,
                                             QWidget* parent) {
    const entityRef wanted = map.refTo(&e);
    for (QWidget* w : dialogs.windowsOf(&map))
        if (auto* open = qobject_cast<entityPropertiesDialog*>(w);
            open && open->target() == wanted) {
            open->raise();
            open->activateWindow();
            return open;
        }
    auto* dialog = new entityPropertiesDialog(map, e, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialogs.add(dialog, &map);
    dialog->show();
    return dialog;
}

bool editDetachedEntity(entity& e, QWidget* parent) {
    // exec() returns when the dialog is closed, so the dialog can live on the stack; `e` is used
    // for that whole time.
    entityPropertiesDialog dialog(e, parent);
    return dialog.exec() == QDialog::Accepted;
}
