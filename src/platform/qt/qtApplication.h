#pragma once
// The Qt application of programs that are not the editor (cindral-tool's drawing, benchmarks,
// tests): made on first use on the offscreen platform unless the environment names one, and
// never destroyed, because at process exit Qt's own globals are gone before it.

class QApplication;

QApplication& ensureQtApplication();
