/*
 * Shows one compile as it runs and drives the compileRunner behind it. Two timers and the Cancel
 * button call the runner, which answers through the callbacks set up in the constructor: list
 * lines, elapsed time, tool output and the wish to close. After start(), tick() and a cancel,
 * afterRunner() brings the buttons, the output window and the timers in line with the runner's
 * state. Closing goes through closeEvent(), which asks first if a tool is still running, and the
 * destructor ends the runner in any case.
 */
#include "compile/ui/compileOverview.h"

#include "platform/fileDialogs.h"
#include "platform/userPrompts.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

namespace {

// The longest output kept; older lines leave at the top.
constexpr int MAX_OUTPUT_LINES = 20000;

QString fromStd(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Qt::Window makes this a window of its own although it has an owner; the owner still deletes it.
compileOutputWindow::compileOutputWindow(QWidget* owner)
    : QPlainTextEdit(owner), decoder(std::make_unique<QStringDecoder>(QStringDecoder::Utf8)) {
    setWindowFlags(Qt::Window);
    setObjectName("compileOutput");
    setReadOnly(true);
    setMaximumBlockCount(MAX_OUTPUT_LINES);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(640, 320);
}

// Defined here, where QStringDecoder is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
compileOutputWindow::~compileOutputWindow() = default;

// The decoder keeps the bytes of an unfinished character until the next call, so one decoder must
// serve the whole stream in order.
void compileOutputWindow::append(const std::string& bytes) {
    QString text = (*decoder)(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A console would go back to the start of the line on '\r'; here the line is ended instead,
    // and "\r\n" is one line end.
    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar c : text) {
        // "a\r\nb" becomes "a", one line end, "b", while "10%\r20%" becomes two lines. The flag is
        // a member, so a "\r\n" split between two pieces still counts once.
        if (c == '\n' && lastWasReturn) {
            lastWasReturn = false;
            continue;
        }
        lastWasReturn = c == '\r';
        cleaned += c == '\r' ? QChar('\n') : c;
    }
    QScrollBar* bar = verticalScrollBar();
    // Read before the insertion, which can raise the maximum and make a view at the end look
    // scrolled up.
    const bool atEnd = bar->value() == bar->maximum();
    moveCursor(QTextCursor::End);
    insertPlainText(cleaned);
    if (atEnd)
        bar->setValue(bar->maximum());
}

// Goes past the decoder and lastWasReturn, so a half character or a '\r' left by the tool still
// joins up with its next piece.
void compileOutputWindow::note(const QString& text) {
    moveCursor(QTextCursor::End);
    insertPlainText(text + "\n");
}

compileOverview::compileOverview(compileRequest request, const std::string& title,
                                 processLauncher& launcher, fileDialogs& files,
                                 memoryConservation::hold hold, QWidget* owner)
    : QWidget(owner, Qt::Window), files(files), conserving(std::move(hold)) {
    setObjectName("CDLQBSPerClass");
    // An accepted close also deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(fromStd(title));

    lines = new QListWidget(this);
    lines->setObjectName("list");
    lines->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lines->setLineWidth(1);
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("2");
    saveButton = new QPushButton("Save output", this);
    saveButton->setObjectName("101");
    elapsedLabel = new QLabel(this);
    elapsedLabel->setObjectName("100");
    elapsedLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    elapsedLabel->setAlignment(Qt::AlignCenter);
    outputWindow = new compileOutputWindow(this);
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        run->cancel();
        afterRunner();
    });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveOutput(); });

    // The callbacks capture this window. The runner is a member and is destroyed before the base
    // class deletes the child widgets, so the widgets used here outlive it.
    compileEvents events;
    events.line = [this](const std::string& line) {
        lines->addItem(fromStd(line));
        lines->scrollToBottom();
    };
    events.elapsed = [this](const std::string& t) { elapsedLabel->setText(fromStd(t)); };
    events.beep = [] { QApplication::beep(); };
    // Only a note is made here, because the runner is still in the middle of its call;
    // afterRunner() does the closing once that call has returned.
    events.autoClose = [this] { closeAsked = true; };
    events.output = [this](const std::string& text) { outputWindow->append(text); };
    run = std::make_unique<compileRunner>(std::move(request), launcher, steadyCompileClock(),
                                          std::move(events));

    secondTimer.setInterval(1000);
    connect(&secondTimer, &QTimer::timeout, this, [this] { tick(); });
    endTimer.setInterval(100);
    connect(&endTimer, &QTimer::timeout, this, [this] { poll(); });

    // The window's own area is 500 x 100; the frame goes where the window manager puts it.
    resize(500, 100);
    move(10, 10);
    cancelButton->setEnabled(false);
}

// A window deleted by its owner gets no close event, so the runner is closed here too; after a
// normal close this is the second call.
compileOverview::~compileOverview() {
    secondTimer.stop();
    endTimer.stop();
    // A running tool ends with the window, a running game is left to the player.
    run->close();
}

void compileOverview::start() {
    run->start();
    afterRunner();
}

void compileOverview::tick() {
    run->tick();
    afterRunner();
}

// Passes output on ten times a second and catches the end of a stage within about 100 ms instead
// of up to a second.
void compileOverview::poll() {
    run->readOutput();
    if (run->processEnded()) {
        // The stage has ended: its outcome and the next stage now, the second counted anew.
        secondTimer.start();
        tick();
    }
}

void compileOverview::afterRunner() {
    cancelButton->setEnabled(run->cancellable());
    // True once for each new tool stage. The game is not cancellable, so it never retitles or
    // opens the output window, and vis is the case left over below.
    if (run->cancellable() && run->stage() != outputStage) {
        outputStage = run->stage();
        const compileSettings& s = run->settings();
        const std::string& program = outputStage == compileStage::qbsp    ? s.qbspProgram
                                     : outputStage == compileStage::light ? s.lightProgram
                                                                          : s.visProgram;
        outputWindow->setWindowTitle(QFileInfo(fromStd(program)).fileName());
        // A visible window stays where the user put it; one that was closed comes back with the
        // next tool.
        if (!outputWindow->isVisible()) {
            outputWindow->move(geometry().left(), frameGeometry().bottom() + 10);
            outputWindow->show();
        }
    }
    if (run->timerActive()) {
        // Starting an active timer would begin its interval anew and delay the next tick.
        if (!secondTimer.isActive())
            secondTimer.start();
        if (!endTimer.isActive())
            endTimer.start();
    } else {
        secondTimer.stop();
        endTimer.stop();
    }
    // Last, since closing ends the runner and schedules this window's deletion. `closing` prevents
    // a second close when one has already been accepted.
    if (closeAsked && !closing) {
        closeAsked = false;
        close();
    }
}

void compileOverview::saveOutput() {
    const std::optional<std::string> path =
        files.saveFile({"Save output", "Log files (*.log)|*.log|", {}, {}});
    // saveLog() reports a failure to the user itself, so its result is not needed.
    if (path)
        run->saveLog(*path);
}

void compileOverview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At 500 x 100 the buttons and the label are each 166 wide, starting at 0, 166 and 333, and
    // the list gets the lower 78 pixels.
    const int w = width();
    const int h = height();
    lines->setGeometry(0, 22, w, h - 22);
    cancelButton->setGeometry(0, 0, w / 3, 20);
    saveButton->setGeometry(w / 3, 0, w / 3, 20);
    elapsedLabel->setGeometry(2 * w / 3, 0, w / 3, 20);
}

// A running game is not cancellable, so the window closes without a question then.
void compileOverview::closeEvent(QCloseEvent* event) {
    if (run->cancellable() &&
        prompts().messageBox("Continue?",
                             "A compile tool is still running. Stop it and close the overview?",
                             promptButtons::yesNo, promptIcon::question) != promptAnswer::yes) {
        event->ignore();
        return;
    }
    closing = true;
    // The timers stop before the runner is closed, so no further poll reaches it while the window
    // awaits deletion.
    secondTimer.stop();
    endTimer.stop();
    run->close();
    event->accept();
}
