// The editor: start-up in its fixed order, the event loop, and exit with the
// options saved last.

#include "app/editorSession.h"
#include "app/firstRun.h"
#include "app/ui/mainFrame.h"
#include "document/templates.h"
#include "platform/posix/regFile.h"
#include "platform/qt/qtPrompts.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// In the screenshot run nobody is there to answer: every message is printed and answered No.
class printedPrompts : public userPrompts {
  public:
    promptAnswer messageBox(std::string_view caption, std::string_view text, promptButtons buttons,
                            promptIcon) override {
        std::printf("message: %.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                    static_cast<int>(text.size()), text.data());
        return buttons == promptButtons::ok ? promptAnswer::ok : promptAnswer::no;
    }
    void terminate(std::string_view, int exitCode) override { std::exit(exitCode); }
};

// For scripts and the GUI test: after start-up, save a picture of the frame,
// print the map windows' titles and quit (CINDRAL_SCREENSHOT=FILE.png).
void scheduleScreenshot(mainFrame& frame, const QString& file) {
    QTimer::singleShot(1500, &frame, [&frame, file] {
        frame.grab().save(file);
        for (QMdiSubWindow* w : frame.mdi()->subWindowList())
            std::printf("window: %s\n", w->windowTitle().toUtf8().constData());
        std::fflush(stdout);
        QApplication::exit(0);
    });
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cindral");
    QApplication::setDesktopFileName("cindral");
    const bool screenshot = std::getenv("CINDRAL_SCREENSHOT") != nullptr;
    qtPrompts dialogs;
    printedPrompts printed;
    scopedPrompts useDialogs(screenshot ? static_cast<userPrompts&>(printed) : dialogs);
    installTemplateHooks();

    // Options first, then the search path and the palette (inside loadOptions),
    // then the frame, then the default archive and class list, then any map named
    // on the command line.
    regFileSettingsStore store(defaultSettingsPath());
    editorSession session(store);
    session.loadOptions([] { firstRun(defaultDesktopSetup()); });
    int status = 0;
    {
        mainFrame frame(session);
        // Without a window manager (a bare X server) "maximised" means nothing: the frame takes
        // the screen's free area itself first.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame.setGeometry(screen->availableGeometry());
        frame.showMaximized();
        session.loadDefaults();
        // Everything after the program name is one file name, as a desktop passes
        // it.
        const QStringList args = QApplication::arguments();
        if (args.size() > 1)
            frame.openMap(args.mid(1).join(' ').toStdString());
        if (screenshot)
            scheduleScreenshot(frame, QString::fromLocal8Bit(std::getenv("CINDRAL_SCREENSHOT")));
        else
            frame.showTipsIfWanted();
        status = QApplication::exec();
    }
    // The windows are gone; the documents go next and the options are written
    // last.
    session.saveOptionsAtExit();
    return status;
}
