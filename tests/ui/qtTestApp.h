#pragma once
// One QApplication for every Qt test of this program (offscreen platform).

#include "platform/qt/qtApplication.h"

#include <QtWidgets/QApplication>

inline QApplication& qtTestApp() {
    return ensureQtApplication();
}
