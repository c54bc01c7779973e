#include "platform/qt/qtApplication.h"

#include <QtWidgets/QApplication>

#include <memory>

QApplication& ensureQtApplication() {
    if (!QApplication::instance()) {
        // Text needs a running application for its fonts, and nothing here may need a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "cindral";
        static char* argv[] = {name, nullptr};
        static QApplication& app = *std::make_unique<QApplication>(argc, argv).release();
        (void)app;
    }
    return *static_cast<QApplication*>(QApplication::instance());
}
