#pragma once
// One QApplication for every Qt test of this program, made on first use (offscreen platform).

#include <QtWidgets/QApplication>

#include <memory>

inline QApplication& qtTestApp() {
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app;
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        app = std::make_unique<QApplication>(argc, argv);
    }
    return *static_cast<QApplication*>(QApplication::instance());
}
