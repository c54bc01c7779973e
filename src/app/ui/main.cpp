// The editor: start-up in its fixed order, the event loop, and exit with the
// options saved last.
//
// CINDRAL_TEST_REPORT=FILE: the editor keeps FILE up to date for a GUI test (testReporter.h).

#include "app/editorSession.h"
#include "app/firstRun.h"
#include "app/ui/mainFrame.h"
#include "app/ui/testReporter.h"
#include "camera/ui/cameraView.h"
#include "document/templates.h"
#include "platform/posix/regFile.h"
#include "platform/qt/qtPrompts.h"
#include "platform/userPrompts.h"

#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Cindral");
    QApplication::setDesktopFileName("cindral");
    qtPrompts dialogs;
    scopedPrompts useDialogs(dialogs);
    const char* reportFile = std::getenv("CINDRAL_TEST_REPORT");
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
        // A GUI test sees every message box asked and answered; the boxes stay real ones.
        std::unique_ptr<testReporter> reporter;
        std::unique_ptr<reportingPrompts> reported;
        std::unique_ptr<scopedPrompts> useReported;
        if (reportFile && *reportFile) {
            reporter = std::make_unique<testReporter>(frame, reportFile);
            reported = std::make_unique<reportingPrompts>(dialogs, *reporter);
            useReported = std::make_unique<scopedPrompts>(*reported);
        }
        // Without a window manager (a bare X server) "maximised" means nothing: the frame takes
        // the screen's free area itself first.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            frame.setGeometry(screen->availableGeometry());
        frame.showMaximized();
        // The retained camera needs a context with buffer objects; without one the maps open
        // without a camera and New GL Camera is still offered.
        if (session.getOptions().useDirect3D) {
            session.direct3DInitialized = retainedCameraAvailable();
            if (!session.direct3DInitialized)
                prompts().messageBox(
                    "Error", "Direct3D failed to initialize! Direct3D camera will not be available",
                    promptButtons::ok, promptIcon::stop);
        }
        session.loadDefaults();
        // Everything after the program name is one file name, as a desktop passes
        // it.
        const QStringList args = QApplication::arguments();
        if (args.size() > 1)
            frame.openMap(args.mid(1).join(' ').toStdString());
        if (reporter)
            QTimer::singleShot(0, reporter.get(), &testReporter::setReady);
        frame.showTipsIfWanted();
        status = QApplication::exec();
    }
    // The windows are gone; the documents go next and the options are written
    // last.
    session.saveOptionsAtExit();
    return status;
}
