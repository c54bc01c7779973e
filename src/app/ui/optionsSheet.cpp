/*
 * Shows the options one page at a time and edits a private copy of them, so the caller's options
 * are not touched. A page's widgets are generated from its table of controls, with each control's
 * id as the widget's object name; values travel between the widgets and the copy as text keyed by
 * that id. Leaving a page or pressing OK reads the shown page into the copy first, and a refusal
 * keeps the user on that page. The bindings page differs: its buttons change the copy at once and
 * then rebuild the list.
 */
#include "app/ui/optionsSheet.h"

#include "app/keyBindings.h"
#include "app/ui/classMenu.h"
#include "app/ui/dialogParts.h"
#include "app/ui/keyEntryDialog.h"
#include "document/entity.h"
#include "document/entityClass.h"
#include "platform/fileDialogs.h"
#include "platform/userPrompts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The dialog templates of the pages, as the page widgets' object names.
int templateOf(optionsPage page) {
    // There is no default case; 0 is left for a value outside the enumeration.
    switch (page) {
    case optionsPage::files:
        return 1016;
    case optionsPage::misc:
        return 1017;
    case optionsPage::threeD:
        return 1018;
    case optionsPage::keys:
        return 1019;
    case optionsPage::bindings:
        return 1030;
    }
    return 0;
}

int tabIndexOf(optionsPage page) {
    // Kept in a local so that begin and end belong to the same container. A page that is not in it
    // would give the number of pages, one past the last tab.
    const auto pages = optionsPages();
    return static_cast<int>(std::find(pages.begin(), pages.end(), page) - pages.begin());
}

QString idName(int id) {
    return QString::number(id);
}

// The most digits a number field's type can hold.
int digitsOf(const optionsField& field) {
    // Only the type of the member pointer matters: 255 has 3 digits, 65535 has 5 and 4294967295
    // has 10. This bounds the length and not the value, as 999 still fits an 8-bit field. The last
    // branch is the line edit's own default length.
    return std::visit(
        [](auto member) -> int {
            using member_t = decltype(member);
            if constexpr (std::is_same_v<member_t, uint8_t options::*>)
                return 3;
            else if constexpr (std::is_same_v<member_t, uint16_t options::*>)
                return 5;
            else if constexpr (std::is_same_v<member_t, uint32_t options::*>)
                return 10;
            else
                return 32767;
        },
        field);
}

QWidget* makeEdit(const pageControl& c, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(idName(c.id));
    // Number fields take their length from the option's type, the others from the table's limit.
    edit->setMaxLength(c.kind == controlKind::number ? digitsOf(c.field)
                                                     : static_cast<int>(c.limit));
    if (c.kind == controlKind::number || c.kind == controlKind::gamma)
        edit->setMaximumWidth(110);
    return edit;
}

QPushButton* makeButton(const pageControl& c, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(c.caption), parent);
    b->setObjectName(idName(c.id));
    // In a dialog a push button is an auto-default by default, so Enter could press this one
    // instead of OK.
    b->setAutoDefault(false);
    if (std::string_view(c.caption) == "...")
        b->setMaximumWidth(32);
    return b;
}

// The controls of one group box, laid out in rows: a caption with its field (and the field's
// "..." beside it), or a check box or radio button on a row of its own.
void addGroupControls(optionsPage page, const std::vector<const pageControl*>& controls,
                      QWidget* box, QGridLayout* grid,
                      const std::vector<joystickEntry>& joysticks) {
    int row = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const pageControl& c = *controls[i];
        const auto caption = QString::fromUtf8(c.caption);
        // A button that directly follows a field in the table is taken as that field's own and
        // skipped by the extra step of i: for field, button, field the loop visits 0 and then 2.
        // The order of the table therefore decides the layout.
        const pageControl* next = i + 1 < controls.size() ? controls[i + 1] : nullptr;
        switch (c.kind) {
        case controlKind::text:
        case controlKind::folder:
        case controlKind::number:
        case controlKind::gamma:
            grid->addWidget(new QLabel(caption, box), row, 0);
            grid->addWidget(makeEdit(c, box), row, 1);
            if (next && next->kind == controlKind::button) {
                grid->addWidget(makeButton(*next, box), row, 2);
                ++i;
            }
            ++row;
            break;
        case controlKind::check: {
            auto* check = new QCheckBox(caption, box);
            check->setObjectName(idName(c.id));
            grid->addWidget(check, row++, 0, 1, 3);
            break;
        }
        case controlKind::radio: {
            auto* radio = new QRadioButton(caption, box);
            radio->setObjectName(idName(c.id));
            grid->addWidget(radio, row++, 0, 1, 3);
            break;
        }
        case controlKind::slider: {
            grid->addWidget(new QLabel(caption, box), row, 0);
            auto* bar = new QSlider(Qt::Horizontal, box);
            bar->setObjectName(idName(c.id));
            // The slider clamps what it is given: an option of 3000 would show as 2000 and be read
            // back as 2000.
            bar->setRange(50, 2000);
            bar->setTickInterval(100);
            bar->setSingleStep(10);
            bar->setPageStep(100);
            bar->setTickPosition(QSlider::TicksBelow);
            grid->addWidget(bar, row++, 1, 1, 2);
            break;
        }
        case controlKind::combo: {
            grid->addWidget(new QLabel(caption, box), row, 0);
            auto* combo = new QComboBox(box);
            combo->setObjectName(idName(c.id));
            // The combo's value is its index, so the lines have to stay in the order of the
            // joystick list that is also passed when the page is filled and read.
            for (const joystickEntry& j : joysticks)
                combo->addItem(QString::fromStdString(joystickLine(j)));
            grid->addWidget(combo, row++, 1, 1, 2);
            break;
        }
        // The two size labels are separate entries of the table. The first builds both and the
        // second adds nothing. Both size buttons need an entry on this page, because the result of
        // findControl is dereferenced.
        case controlKind::sizeLabel: {
            // "N x N" with "Larger" and "Smaller" beside it, on one row.
            if (c.id != miscControl::sizeFirst)
                break;
            grid->addWidget(new QLabel(caption, box), row, 0);
            auto* size = new QHBoxLayout;
            auto* first = new QLabel(box);
            first->setObjectName(idName(miscControl::sizeFirst));
            auto* second = new QLabel(box);
            second->setObjectName(idName(miscControl::sizeSecond));
            size->addWidget(first);
            size->addWidget(new QLabel("x", box));
            size->addWidget(second);
            size->addStretch();
            for (int id : {miscControl::larger, miscControl::smaller})
                size->addWidget(makeButton(*findControl(page, id), box));
            grid->addLayout(size, row++, 1, 1, 2);
            break;
        }
        case controlKind::button:
            // "Larger" and "Smaller" sit on the size's row, the bindings' buttons beside the
            // list.
            if ((page == optionsPage::misc &&
                 (c.id == miscControl::larger || c.id == miscControl::smaller)) ||
                page == optionsPage::bindings)
                break;
            // A button that no field has claimed gets a row of its own, under the fields.
            grid->addWidget(makeButton(c, box), row++, 1);
            break;
        case controlKind::label: {
            // A camera function with the buttons of its two keys.
            grid->addWidget(new QLabel(caption, box), row, 0);
            // Takes at most two key buttons that follow directly and moves i past them, so the
            // outer loop does not meet them again. A label with none after it is just a caption.
            for (int column = 1; column <= 2 && i + 1 < controls.size() &&
                                 controls[i + 1]->kind == controlKind::keyButton;
                 ++column) {
                auto* key = new QPushButton(box);
                key->setObjectName(idName(controls[++i]->id));
                key->setAutoDefault(false);
                key->setMinimumWidth(130);
                grid->addWidget(key, row, column);
            }
            ++row;
            break;
        }
        case controlKind::keyField: {
            // Holds the key's code as text, so that filling and reading treat it like any other
            // field. It is not put in the grid, but as a child of the box it is still found by its
            // id.
            auto* field = new QLineEdit(box);
            field->setObjectName(idName(c.id));
            field->setVisible(false);
            break;
        }
        case controlKind::keyButton:
            break;
        case controlKind::list: {
            auto* list = new QListWidget(box);
            list->setObjectName(idName(c.id));
            list->setMinimumHeight(180);
            // Spans five rows of column 0 without advancing row, which leaves column 1 free for
            // the buttons placed after the loop.
            grid->addWidget(list, 0, 0, 5, 1);
            break;
        }
        }
    }
    // A second pass sets the buttons from row 0 down, beside the list. The stretch on the row
    // after the last one keeps them together at the top, and the column stretches give the spare
    // width to the list, undoing what buildPageWidget set for pages with fields.
    if (page == optionsPage::bindings) {
        int buttonRow = 0;
        for (const pageControl* c : controls)
            if (c->kind == controlKind::button)
                grid->addWidget(makeButton(*c, box), buttonRow++, 1);
        grid->setRowStretch(buttonRow, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 0);
    }
}

QWidget* buildPageWidget(optionsPage page, QWidget* parent,
                         const std::vector<joystickEntry>& joysticks) {
    // With a null parent the caller owns the result; the constructor uses this to measure pages.
    auto* widget = new QWidget(parent);
    widget->setObjectName(idName(templateOf(page)));
    auto* layout = new QVBoxLayout(widget);
    // The groups in the order their first control comes.
    std::vector<std::string> groups;
    for (const pageControl& c : pageControls(page))
        if (std::find(groups.begin(), groups.end(), c.group) == groups.end())
            groups.push_back(c.group);
    // Set explicitly, so that it is not inherited from the group box's caption font.
    QFont normal = widget->font();
    normal.setBold(false);
    normal.setItalic(false);
    // Pages of many groups take two columns, so the sheet fits a small screen.
    auto* columns = new QHBoxLayout;
    QVBoxLayout* column = nullptr;
    // Rounded up, so the first column takes the odd group: five groups split into 3 and 2. With
    // one or two groups everything stays in a single column. With none the value is 0, but the
    // loop that divides by it does not run.
    const std::size_t perColumn = groups.size() > 2 ? (groups.size() + 1) / 2 : groups.size();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Starts a new column and first closes the previous one with a stretch, so that its boxes
        // stay at the top when the other column is taller.
        if (g % perColumn == 0) {
            if (column)
                column->addStretch();
            column = new QVBoxLayout;
            columns->addLayout(column, 1);
        }
        const std::string& group = groups[g];
        std::vector<const pageControl*> controls;
        // Pointers into the table are kept beyond this loop, so pageControls has to hand out
        // storage that lasts.
        for (const pageControl& c : pageControls(page))
            if (c.group == group)
                controls.push_back(&c);
        auto* box = new QGroupBox(QString::fromStdString(group), widget);
        // The caption in the title font, the controls in the dialog's own.
        box->setFont(titleFont());
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        addGroupControls(page, controls, box, grid, joysticks);
        // Has to follow addGroupControls, as it reaches only the children that exist by then.
        for (QWidget* child : box->findChildren<QWidget*>())
            child->setFont(normal);
        column->addWidget(box);
    }
    if (column)
        column->addStretch();
    layout->addLayout(columns);
    layout->addStretch();
    if (const char* note = pageNote(page)) {
        auto* label = new QLabel(QString::fromUtf8(note), widget);
        label->setObjectName("note");
        layout->addWidget(label);
    }
    return widget;
}

} // namespace

optionsSheet::optionsSheet(const options& current, services with, QWidget* parent)
    : QDialog(parent), copy(std::make_unique<options>(current)), with(std::move(with)) {
    setObjectName("1020");
    setWindowTitle("Options");
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabBar(this);
    tabs->setObjectName("tabs");
    tabs->setDrawBase(false);
    for (optionsPage p : optionsPages())
        tabs->addTab(QString::fromUtf8(pageCaption(p)));
    layout->addWidget(tabs);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    pageArea = new QVBoxLayout(frame);
    layout->addWidget(frame, 1);
    // The page area holds the largest page, so the sheet keeps its size from tab to tab.
    QSize largest;
    for (optionsPage p : optionsPages()) {
        // The parameter of the same name has been moved from, hence the explicit this. Each probe
        // page has no parent and is deleted at the end of its turn.
        std::unique_ptr<QWidget> probe(buildPageWidget(p, nullptr, this->with.joysticks));
        largest = largest.expandedTo(probe->sizeHint());
    }
    frame->setMinimumSize(largest + QSize(24, 24));

    const okCancelRow buttons = okCancelButtons(this);
    // Cancel and "Undo page" give up auto-default, so that Enter in a field does not press them.
    buttons.cancel->setAutoDefault(false);
    auto* undo = idButton("Undo page", 101, this);
    undo->setAutoDefault(false);
    buttons.row->addWidget(undo);
    layout->addLayout(buttons.row);
    connect(undo, &QPushButton::clicked, this, &optionsSheet::undoPage);
    // Connected after the tabs are added: adding the first tab makes it current and emits
    // currentChanged, which would call showPage before any page is built.
    connect(tabs, &QTabBar::currentChanged, this,
            [this](int index) { showPage(optionsPages()[static_cast<std::size_t>(index)]); });

    buildPage();
    fillPage();
}

optionsSheet::~optionsSheet() = default;

QWidget* optionsSheet::control(int id) const {
    // Null before the first page is built or when the shown page has no such id. Controls of other
    // tabs cannot be found, because only one page exists at a time.
    return page ? page->findChild<QWidget*>(idName(id)) : nullptr;
}

void optionsSheet::buildPage() {
    // The page can be deleted at once because buildPage is reached only from the constructor and
    // showPage, and no button on the page leads there. Its connections go with its widgets, so the
    // new page has to be connected again.
    if (page) {
        pageArea->removeWidget(page);
        delete page;
    }
    page = buildPageWidget(shown, this, with.joysticks);
    pageArea->addWidget(page);
    connectButtons();
}

bool optionsSheet::showPage(optionsPage next) {
    if (next != shown) {
        // The old page is read while shown still names it and its widgets still exist. On a
        // refusal the tab bar has already moved, so it is set back, with its signals blocked to
        // keep this from calling showPage again.
        if (!readPage()) {
            QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(tabIndexOf(shown));
            return false;
        }
        shown = next;
        buildPage();
        fillPage();
    }
    // Moves the tab bar along when the page was chosen by a call and not by a click.
    QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(tabIndexOf(shown));
    return true;
}

void optionsSheet::undoPage() {
    // Typed values go back to what the copy holds, which is how the page stood when it was last
    // read or first opened. Other pages are not affected.
    fillPage();
}

void optionsSheet::accept() {
    // Only the shown page needs reading, since the others were read when they were left.
    if (readPage())
        QDialog::accept();
}

void optionsSheet::fillPage() {
    if (shown == optionsPage::bindings) {
        // There are no fields to fill here: the list is made anew from the copy, with its first
        // row selected.
        refreshBindings(0);
        return;
    }
    setValues(::fillPage(shown, *copy, with.joysticks));
}

bool optionsSheet::readPage() {
    // An empty result means that the page was accepted; otherwise it holds the message to show.
    if (const auto refusal = ::readPage(shown, pageState(), *copy, with.joysticks)) {
        prompts().messageBox(OPTIONS_REFUSAL_TITLE, *refusal, promptButtons::ok,
                             promptIcon::warning);
        return false;
    }
    return true;
}

pageValues optionsSheet::pageState() const {
    pageValues values;
    for (const pageControl& c : pageControls(shown)) {
        QWidget* w = control(c.id);
        // Buttons and captions carry no value. They are left out by kind because the casts below
        // would accept a push button as a check box. The size labels do pass, so the size buttons
        // can work from the text shown. A list matches no cast and adds nothing.
        if (!w || c.kind == controlKind::button || c.kind == controlKind::label ||
            c.kind == controlKind::keyButton)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            values[c.id] = edit->text().toStdString();
        else if (auto* box = qobject_cast<QAbstractButton*>(w))
            values[c.id] = std::string(1, box->isChecked() ? '1' : '0');
        else if (auto* bar = qobject_cast<QSlider*>(w))
            values[c.id] = std::to_string(bar->value());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            values[c.id] = std::to_string(combo->currentIndex());
        else if (auto* label = qobject_cast<QLabel*>(w))
            values[c.id] = label->text().toStdString();
    }
    return values;
}

void optionsSheet::setValues(const pageValues& values) {
    // The reverse of pageState: "1" checks a box, sliders and combos take a number. An id that is
    // not on the page gives a null widget, which fails every cast and is skipped. The checked
    // radio button of a group ignores being unchecked, so it changes only when another one is set
    // to "1". On the keys page a second pass names the buttons, each having its field's id less
    // 99.
    for (const auto& [id, text] : values) {
        QWidget* w = control(id);
        const QString value = QString::fromStdString(text);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(value);
        else if (auto* box = qobject_cast<QAbstractButton*>(w))
            box->setChecked(text == "1");
        else if (auto* bar = qobject_cast<QSlider*>(w))
            bar->setValue(value.toInt());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(value.toInt());
        else if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(value);
    }
    // A key button shows the name of the key its hidden field holds.
    if (shown == optionsPage::keys)
        for (const auto& [id, text] : values)
            if (id >= KEYS_FIRST_FIELD && id < KEYS_FIRST_FIELD + KEYS_FIELD_COUNT)
                if (auto* button = qobject_cast<QPushButton*>(control(id - 99)))
                    button->setText(
                        QString::fromStdString(keyName(QString::fromStdString(text).toUInt())));
}

void optionsSheet::browse(int editId, const char* title, const char* filters) {
    auto* edit = qobject_cast<QLineEdit*>(control(editId));
    // No file service counts the same as a cancelled dialog.
    const auto name = with.files ? with.files->openFile({title, filters, {}, {}}) : std::nullopt;
    if (!edit || !name)
        return;
    const pageControl* c = findControl(shown, editId);
    // Tested before setText, which would silently cut the name at the field's maximum length and
    // leave a different path. A limit of 0 skips the test.
    if (c && c->limit != 0 && name->size() > c->limit) {
        prompts().messageBox(OPTIONS_REFUSAL_TITLE, tooLongRefusal(*c), promptButtons::ok,
                             promptIcon::warning);
        return;
    }
    edit->setText(QString::fromStdString(*name));
}

void optionsSheet::connectButtons() {
    // An id without a push button on this page is passed over.
    auto onClick = [this](int id, auto&& f) {
        if (auto* b = qobject_cast<QPushButton*>(control(id)))
            connect(b, &QPushButton::clicked, this, std::forward<decltype(f)>(f));
    };
    // The handlers below take copies of this, as the local is gone by the time a button is
    // clicked.
    auto chooseKey = [this] {
        return with.chooseKey ? with.chooseKey(this) : keyEntryDialog::chooseKey(this);
    };
    switch (shown) {
    case optionsPage::files:
        onClick(filesControl::browseWad,
                [this] { browse(filesControl::defaultWad, "Default WAD", WAD_FILTER); });
        onClick(filesControl::browseQc,
                [this] { browse(filesControl::defaultQc, "Default QC", QC_FILTER); });
        onClick(filesControl::browseQbsp,
                [this] { browse(filesControl::qbspProgram, "QBSP program", PROGRAM_FILTER); });
        onClick(filesControl::browseLight,
                [this] { browse(filesControl::lightProgram, "LIGHT program", PROGRAM_FILTER); });
        onClick(filesControl::browseVis,
                [this] { browse(filesControl::visProgram, "VIS program", PROGRAM_FILTER); });
        onClick(filesControl::browseExecutable, [this] {
            const auto name =
                with.files ? with.files->openFile({"Quake executable", PROGRAM_FILTER, {}, {}})
                           : std::nullopt;
            if (!name)
                return;
            // Starts empty, so only the fields that takeQuakeProgram fills are tested and set. All
            // of them are tested before the first is written, so a name that is too long leaves
            // the page as it was.
            pageValues values;
            takeQuakeProgram(values, *name);
            for (const auto& [id, text] : values) {
                const pageControl* c = findControl(shown, id);
                if (c && text.size() > c->limit) {
                    prompts().messageBox(OPTIONS_REFUSAL_TITLE, tooLongRefusal(*c),
                                         promptButtons::ok, promptIcon::warning);
                    return;
                }
            }
            setValues(values);
        });
        break;
    case optionsPage::misc:
        onClick(miscControl::larger, [this] {
            pageValues values = pageState();
            largerTextureSize(values);
            // The step is worked out from the whole page, but only the two size labels are written
            // back, so nothing else on the page can change.
            setValues({{miscControl::sizeFirst, values[miscControl::sizeFirst]},
                       {miscControl::sizeSecond, values[miscControl::sizeSecond]}});
        });
        onClick(miscControl::smaller, [this] {
            pageValues values = pageState();
            smallerTextureSize(values);
            setValues({{miscControl::sizeFirst, values[miscControl::sizeFirst]},
                       {miscControl::sizeSecond, values[miscControl::sizeSecond]}});
        });
        onClick(miscControl::browseEntity, [this] {
            QWidget* button = control(miscControl::browseEntity);
            if (!with.classes || !button)
                return;
            // The menu opens at the button's lower left corner. An empty result means that no
            // class was chosen.
            const auto id =
                chooseClass(*with.classes, button->mapToGlobal(QPoint(0, button->height())), this);
            if (!id)
                return;
            // Menu ids count up from CLASS_MENU_FIRST_ID, so the first class has index 0. The
            // result is tested because an index may have no class.
            const entityClass* cls = with.classes->getClasses().itemAt(
                static_cast<std::size_t>(*id - CLASS_MENU_FIRST_ID));
            if (cls)
                setValues({{miscControl::defaultEntity, cls->getName()}});
        });
        break;
    case optionsPage::threeD:
        break;
    case optionsPage::keys:
        // Each handler holds its own id by value. A code outside 0 to 255 changes nothing; a valid
        // one goes into the hidden field, and setValues then renames the button. The copy gets it
        // only when the page is read.
        for (int id = KEYS_FIRST_BUTTON; id < KEYS_FIRST_BUTTON + KEYS_FIELD_COUNT; ++id)
            onClick(id, [this, id, chooseKey] {
                const int code = chooseKey();
                if (code < 0 || code > 255)
                    return;
                setValues({{keysPageField(id), std::to_string(code)}});
            });
        break;
    case optionsPage::bindings: {
        // The handlers may keep this pointer because the list and the buttons belong to the same
        // page and are deleted with it.
        auto* list = qobject_cast<QListWidget*>(control(bindingsControl::list));
        onClick(bindingsControl::add, [this] {
            // A new binding starts with an empty entity and key 13, and the last row is selected
            // afterwards.
            copy->addBinding(std::make_unique<entity>(), 13);
            refreshBindings(static_cast<int>(copy->bindingCount()) - 1);
        });
        onClick(bindingsControl::remove, [this, list] {
            const int row = list->currentRow();
            if (row < 0)
                return;
            copy->removeBinding(static_cast<std::size_t>(row));
            // The selection stays on the same row, or moves up when the last one went: removing
            // row 2 of three leaves two rows and selects row 1. Removing the only binding passes
            // -1, which the empty list ignores.
            refreshBindings(std::min(row, static_cast<int>(copy->bindingCount()) - 1));
        });
        auto editEntity = [this, list] {
            const int row = list->currentRow();
            if (row < 0 || !with.editEntity)
                return;
            entityBinding& b = copy->binding(static_cast<std::size_t>(row));
            // The editor takes a reference, so a binding without an entity gets an empty one
            // first.
            if (!b.proto)
                b.proto = std::make_unique<entity>();
            with.editEntity(*b.proto, this);
            refreshBindings(row);
        };
        onClick(bindingsControl::edit, editEntity);
        // Without an entity editor a double click does nothing and the Edit button is greyed.
        if (with.editEntity)
            connect(list, &QListWidget::itemDoubleClicked, this, editEntity);
        else
            control(bindingsControl::edit)->setEnabled(false);
        onClick(bindingsControl::editKey, [this, list, chooseKey] {
            const int row = list->currentRow();
            if (row < 0)
                return;
            const int code = chooseKey();
            if (code < 0 || code > 255)
                return;
            // The range test above has to come first: cast to 8 bits, 256 would become 0.
            copy->binding(static_cast<std::size_t>(row)).key = static_cast<uint8_t>(code);
            refreshBindings(row);
        });
        break;
    }
    }
}

void optionsSheet::refreshBindings(int select) {
    auto* list = qobject_cast<QListWidget*>(control(bindingsControl::list));
    if (!list)
        return;
    // Clearing loses the current row, which is why callers pass the one to select.
    list->clear();
    for (std::size_t i = 0; i < copy->bindingCount(); ++i)
        list->addItem(QString::fromStdString(bindingListLine(copy->binding(i))));
    // An empty list has to be left out, because clamp needs an upper bound that is not below the
    // lower. With three rows, 5 becomes 2 and -1 becomes 0.
    if (list->count() > 0)
        list->setCurrentRow(std::clamp(select, 0, list->count() - 1));
}
