/*
 * Lets the user choose a key by pressing it or by clicking a button for one of the listed keys. An
 * event filter on the whole application records presses in `held` and queues releases, and a timer
 * looks at that state at each tick and accepts once a key is captured. Both the filter and the
 * timer run from construction until done(), through which OK and Cancel alike pass.
 */
#include "app/ui/keyEntryDialog.h"

#include "platform/qt/qtKeyMap.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
struct fixedButton {
    int id;
    const char* caption;
    int row;
    int column;
};
// Laid out as the keys lie on a keyboard: the modifiers at the sides, the arrows in the middle.
constexpr fixedButton fixedButtons[] = {
    {102, "Left Shift", 0, 0},   {104, "Right Shift", 0, 4},
    {101, "Left Control", 1, 0}, {120, "Right Control", 1, 4},
    {103, "Left Alt", 2, 0},     {105, "Right Alt", 2, 4},
    {106, "Up", 0, 2},           {107, "Left", 1, 1},
    {108, "Right", 1, 3},        {109, "Down", 2, 2},
    {110, "Space bar", 3, 1},
};
} // namespace

keyEntryDialog::keyEntryDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("1025");
    setWindowTitle("Set key");
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel("Or press the key now", this);
    prompt->setObjectName("130");
    auto* grid = new QGridLayout;
    for (const fixedButton& b : fixedButtons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        // Reached by the mouse only: the keyboard belongs to the key being chosen.
        button->setFocusPolicy(Qt::NoFocus);
        // The space bar spans columns 1 to 3, the others one column each.
        grid->addWidget(button, b.row, b.column, 1, b.id == 110 ? 3 : 1);
        connect(button, &QPushButton::clicked, this, [this, id = b.id] {
            // The result is dereferenced directly, so each id in fixedButtons must have a code in
            // keyEntryButtonCode.
            chosen = *keyEntryButtonCode(id);
            accept();
        });
    }
    layout->addLayout(grid);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(prompt);
    bottom->addStretch();
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("2");
    cancel->setAutoDefault(false);
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    poll = new QTimer(this);
    poll->setInterval(KEY_ENTRY_INTERVAL_MS);
    connect(poll, &QTimer::timeout, this, &keyEntryDialog::tick);
    poll->start();
    qApp->installEventFilter(this);
}

// Covers a dialog destroyed without passing through done(); removing the filter a second time does
// no harm.
keyEntryDialog::~keyEntryDialog() {
    qApp->removeEventFilter(this);
}

int keyEntryDialog::chooseKey(QWidget* parent) {
    keyEntryDialog dialog(parent);
    dialog.exec();
    return dialog.chosenKey();
}

// The held keys are examined before the queued releases are applied. A key pressed and let go
// between two ticks is therefore still down when capturedKey looks.
void keyEntryDialog::tick() {
    const auto code = capturedKey(held);
    for (uint8_t released : releasedSinceTick)
        held.release(released);
    releasedSinceTick.clear();
    if (code) {
        chosen = *code;
        accept();
    }
}

// Timer and filter stop first, so no further key can change the choice. Any result but Accepted
// replaces `chosen` with the cancelled value.
void keyEntryDialog::done(int result) {
    poll->stop();
    qApp->removeEventFilter(this);
    if (result != QDialog::Accepted)
        chosen = KEY_ENTRY_CANCELLED;
    QDialog::done(result);
}

bool keyEntryDialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QDialog::eventFilter(watched, event);
    // Qt also sends key events to the QWindow, which is not a widget; skipping it keeps a key from
    // being counted twice. Keys for other windows pass through untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QDialog::eventFilter(watched, event);
    // Every key of this dialog is a key being chosen, never a shortcut or a button's.
    auto* key = static_cast<QKeyEvent*>(event);
    // Accepting the override makes Qt deliver the key as an ordinary press, which then comes back
    // through this filter.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Repeats of a held key are swallowed, as some platforms send them as release and press pairs
    // that would look like the key being let go.
    if (key->isAutoRepeat())
        return true;
    const uint8_t code = virtualKeyFromEvent(*key);
    if (code != 0) {
        if (type == QEvent::KeyPress)
            held.press(code);
        else
            releasedSinceTick.push_back(code);
    }
    // Keys without a code are swallowed too, and QDialog never sees Escape, so that key does not
    // cancel.
    return true;
}
