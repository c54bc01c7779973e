#pragma once
// One QApplication for every Qt test of this program, made on first use (offscreen platform).
// It is never destroyed: at process exit Qt's own globals are already gone, and destroying the
// application after them crashes.

#include <QtWidgets/QApplication>

#include <memory>

inline QApplication& qtTestApp() {
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication& app = *std::make_unique<QApplication>(argc, argv).release();
        (void)app;
    }
    return *static_cast<QApplication*>(QApplication::instance());
}
