/*
 * Prepares a running frame with a known map open and a view active, so that tests can issue
 * commands at once and check the map afterwards. File dialogs are replaced by a fake whose answers
 * tests set beforehand, usually to paths returned by write(). Entities are looked up by position,
 * and settle() lets queued window work finish before windows are inspected.
 */
#pragma once
// The editor with a small map to organise: one layer holding a light, a group of two brushes and
// a lone brush, opened in its three views.

#include "app/ui/mapWindow.h"
#include "support/editFixtures.h"
#include "support/fakeFileDialogs.h"
#include "ui/shownFrame.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

// layer1: a light (0), a group "pair" of two brushes (1), a lone brush (2).
inline std::string organiseMapText() {
    return worldspawnText(layerText(
        "layer1", "{\n\"classname\" \"light\"\n\"origin\" \"96 96 64\"\n\"light\" \"200\"\n}\n"
                  "{\n\"classname\" \"brush\"\n\"XMPentityname\" \"pair\"\n" +
                      cuboidText(0, 0, 0, 64, 64, 16) + cuboidText(0, 64, 0, 64, 128, 16) + "}\n" +
                      cuboidText(256, 0, 0, 320, 64, 64)));
}

struct organiseFixture : shownFrame {
    organiseFixture() : shownFrame("organise") {}
    // The fake dialogs go in before a test can issue a command that asks for a file. A failed
    // assertion here ends the set-up before a view is activated.
    void SetUp() override {
        shownFrame::SetUp();
        frame->useFileDialogs(files);
        map = frame->openMap(write("small.xmp", organiseMapText()));
        ASSERT_NE(map, nullptr);
        activateView();
    }
    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned. An existing file is overwritten.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    void activateView() {
        frame->mdi()->setActiveSubWindow(frame->viewsOf(map).front());
        settle();
    }
    // processEvents() does not by itself carry out deleteLater(), so deferred deletions are sent
    // explicitly. The second pass handles what they queued.
    static void settle() {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // These accessors look up positions on each call. Once the light is deleted, light() returns
    // the group, so keep an entityRef across deletions.
    entity& layer() const { return *map->getEntityList().first(); }
    entity& light() const { return *layer().getEntityList().itemAt(0); }
    entity& group() const { return *layer().getEntityList().itemAt(1); }
    entity& lone() const { return *layer().getEntityList().itemAt(2); }
    template <class T> std::vector<T*> windowsOf() const {
        std::vector<T*> out;
        for (QWidget* w : frame->dialogs().windows())
            if (auto* t = qobject_cast<T*>(w))
                out.push_back(t);
        return out;
    }

    fakeFileDialogs files;
    mapEntity* map = nullptr;
};
