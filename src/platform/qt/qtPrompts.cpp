/*
 * Shows the core's messages and questions as modal Qt boxes and maps the button pressed back to a
 * promptAnswer. Each call blocks until the user has answered. The box is placed over whichever
 * window is active at that moment, so no window pointer is kept.
 */
#include "platform/qt/qtPrompts.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <cstdlib>

namespace {

// The length is passed along because a string_view need not end in a zero byte. The bytes are read
// as UTF-8.
QString toQt(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QMessageBox::Icon iconFor(promptIcon icon) {
    switch (icon) {
    case promptIcon::information:
        return QMessageBox::Information;
    case promptIcon::warning:
        return QMessageBox::Warning;
    case promptIcon::stop:
        return QMessageBox::Critical;
    case promptIcon::question:
        return QMessageBox::Question;
    case promptIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

promptAnswer qtPrompts::messageBox(std::string_view caption, std::string_view text,
                                   promptButtons buttons, promptIcon icon) {
    QMessageBox box(iconFor(icon), toQt(caption), toQt(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    switch (buttons) {
    case promptButtons::ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case promptButtons::yesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case promptButtons::yesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return promptAnswer::yes;
    case QMessageBox::No:
        return promptAnswer::no;
    case QMessageBox::Cancel:
        return promptAnswer::cancel;
    // A click on OK arrives here too, as it has no case of its own.
    default:
        // Closing a question box with the window's close button is its safest answer.
        return buttons == promptButtons::ok            ? promptAnswer::ok
               : buttons == promptButtons::yesNoCancel ? promptAnswer::cancel
                                                       : promptAnswer::no;
    }
}

// Does not return. std::exit runs the destructors of static objects but not those of locals in the
// calling functions, so work they would finish must be done before. An empty text skips the box
// and exits at once.
void qtPrompts::terminate(std::string_view text, int exitCode) {
    if (!text.empty())
        QMessageBox::critical(QApplication::activeWindow(), QString(), toQt(text));
    std::exit(exitCode);
}

void qtPrompts::beep() {
    QApplication::beep();
}
