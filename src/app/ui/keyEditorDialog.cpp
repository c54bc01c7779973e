/*
 * Edits one entity key and its value, with the value shown both as text and as sixteen bit boxes.
 * The text is the master copy: a change to it sets the boxes through showBits(), and a ticked box
 * rewrites it through bitToggled(). Both share the settingBits flag, which stops one update from
 * setting off the other. Red letters are made plain on the way in and restored by editedKey() when
 * the box is ticked.
 */
#include "app/ui/keyEditorDialog.h"
#include "app/ui/dialogParts.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <limits>

// The length is passed along, so a zero byte inside the text does not end it.
QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters outside Latin-1, which a user can type, do not survive this conversion.
std::string fromLatin1(const QString& text) {
    return text.toLatin1().toStdString();
}

keyEditorDialog::keyEditorDialog(const std::string& title, const keyRow& key, QWidget* parent)
    : QDialog(parent) {
    setObjectName("1000");
    setWindowTitle("Entity Key");
    auto* layout = new QVBoxLayout(this);
    heading = new QLabel(latin1(title), this);
    heading->setObjectName("10000");
    QFont big = heading->font();
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Name", this), 0, 0);
    name = new QLineEdit(latin1(key.name), this);
    name->setObjectName("101");
    fields->addWidget(name, 0, 1);
    fields->addWidget(new QLabel("Value", this), 1, 0);
    const auto [shown, isRed] = showRedLetters(key.value);
    value = new QLineEdit(latin1(shown), this);
    value->setObjectName("102");
    // Names and values are kept whole, however long (a line edit stops at 32767 otherwise).
    name->setMaxLength(std::numeric_limits<int>::max());
    value->setMaxLength(std::numeric_limits<int>::max());
    fields->addWidget(value, 1, 1);
    layout->addLayout(fields);
    red = new QCheckBox("In Quake's red letters", this);
    red->setObjectName("120");
    red->setChecked(isRed);
    layout->addWidget(red);

    bitsPanel = new QWidget(this);
    auto* grid = new QGridLayout(bitsPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int b = 0; b < 16; ++b) {
        auto* box = new QCheckBox(QString("Bit %1").arg(b), bitsPanel);
        box->setObjectName(QString::number(104 + b));
        // Four boxes to a row: bit 6 lands in row 1, column 2, and is named 110.
        grid->addWidget(box, b / 4, b % 4);
        bits[static_cast<std::size_t>(b)] = box;
        connect(box, &QCheckBox::toggled, this, [this] { bitToggled(); });
    }
    bitsPanel->hide();
    layout->addWidget(bitsPanel);

    const okCancelRow buttons = okCancelButtons(this);
    bitmask = idButton("Bitmask>>>", 103, this);
    buttons.row->insertWidget(0, bitmask);
    layout->addLayout(buttons.row);
    connect(bitmask, &QPushButton::clicked, this, [this] { showBitmask(); });
    connect(value, &QLineEdit::textChanged, this, [this] { showBits(); });
    // The value got its text before textChanged was connected, so the boxes need this first call.
    showBits();
}

// Each setChecked that changes a box emits toggled, and without the flag bitToggled() would
// rewrite the value from half-set boxes. Bits of 5 (1 + 4) tick boxes 0 and 2.
void keyEditorDialog::showBits() {
    if (settingBits)
        return;
    settingBits = true;
    const uint32_t v = valueBits(fromLatin1(value->text()));
    for (std::size_t b = 0; b < 16; ++b)
        bits[b]->setChecked((v & (1u << b)) != 0);
    settingBits = false;
}

// Gathers all the boxes anew instead of flipping one bit: boxes 0 and 3 ticked give 1 + 8 = 9. The
// old text goes to valueWithBits too, and the flag is up because setText would call showBits()
// again.
void keyEditorDialog::bitToggled() {
    if (settingBits)
        return;
    uint16_t boxes = 0;
    for (std::size_t b = 0; b < 16; ++b)
        if (bits[b]->isChecked())
            boxes = static_cast<uint16_t>(boxes | (1u << b));
    settingBits = true;
    value->setText(latin1(valueWithBits(fromLatin1(value->text()), boxes)));
    settingBits = false;
}

// Works one way: the button is disabled and the panel stays open until the dialog ends.
void keyEditorDialog::showBitmask() {
    bitmask->setEnabled(false);
    bitsPanel->show();
    // 308 x 134 dialog units, or what the contents need.
    const QFontMetrics fm(font());
    // A dialog unit is a quarter of the average character width and an eighth of the font height;
    // the added 2 and 4 round to the nearest pixel. A font 7 wide and 17 high gives 539 x 285.
    const auto [w, h] =
        std::pair<int, int>{(308 * fm.averageCharWidth() + 2) / 4, (134 * fm.height() + 4) / 8};
    resize(std::max(w, sizeHint().width()), std::max(h, sizeHint().height()));
}

// Valid after the dialog has ended; before that, result() is not Accepted and the key comes back
// empty.
keyRow keyEditorDialog::editedKey() const {
    if (result() != QDialog::Accepted)
        return {};
    keyRow out{fromLatin1(name->text()), fromLatin1(value->text())};
    if (red->isChecked())
        out.value = storeRedLetters(out.value);
    return out;
}

keyRow keyEditorDialog::edit(const std::string& title, const keyRow& key, QWidget* parent) {
    keyEditorDialog dialog(title, key, parent);
    dialog.exec();
    return dialog.editedKey();
}
