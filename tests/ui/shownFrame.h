#pragma once
// The editor's frame shown offscreen, on a session with empty defaults, scripted prompts and
// settings held in memory; `dir` is a scratch folder of the test, removed afterwards.

#include "app/editorSession.h"
#include "app/ui/mainFrame.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

struct shownFrame : ::testing::Test {
    explicit shownFrame(const std::string& scratch)
        : dir(std::filesystem::temp_directory_path() /
              ("cindral-" + scratch + "-" + std::to_string(getpid()))) {
        qtTestApp();
    }
    void SetUp() override {
        session.getResources().useEmptyDefaults();
        frame = std::make_unique<mainFrame>(session);
        frame->resize(1200, 800);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        frame.reset();
        std::filesystem::remove_all(dir);
    }

    fakePrompts prompts;
    memorySettingsStore store;
    editorSession session{store};
    std::unique_ptr<mainFrame> frame;
    std::filesystem::path dir;
};
