// The camera window in the frame (offscreen): one per map, its title and place, the refusals of
// the camera commands, and what closing it does to the map.

#include "app/ui/cameraWindow.h"
#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "camera/pos3D.h"
#include "camera/ui/cameraView.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"
#include "ui/shownFrame.h"

#include <QtWidgets/QMdiArea>

#include <gtest/gtest.h>

namespace {

struct cameraFrame : shownFrame {
    cameraFrame() : shownFrame("camera") {}
    void SetUp() override {
        shownFrame::SetUp();
        ASSERT_TRUE(frame->command(cmd::fileNew));
        map = frame->activeMap();
        ASSERT_TRUE(map);
    }
    // Messages other than the context's (the offscreen platform may have no OpenGL).
    std::vector<std::string> refusals() const {
        std::vector<std::string> out;
        for (const std::string& t : prompts.textsWithCaption("Cannot continue"))
            if (t != "Cannot setup pixel format!")
                out.push_back(t);
        return out;
    }

    mapEntity* map = nullptr;
};

} // namespace

TEST_F(cameraFrame, oneCameraPerMapInTheBottomRightQuarterWithItsTitle) {
    EXPECT_TRUE(frame->command(cmd::faceEdit));
    EXPECT_EQ(refusals(), std::vector<std::string>{"You must have a 3D camera open"});
    prompts.messages.clear();

    ASSERT_TRUE(frame->command(cmd::newGLCamera));
    QApplication::processEvents();
    cameraWindow* w = cameraWindowOf(*frame, map);
    ASSERT_TRUE(w);
    EXPECT_EQ(map->camera, &w->camera());
    EXPECT_EQ(w->windowTitle().toStdString(), "3DView: Unnamed");
    // Without OpenGL (the offscreen platform has none) the window stays, blank, and says why.
    if (!openGLAvailable()) {
        EXPECT_EQ(prompts.countCaption("Cannot continue"), 1u);
    }
    const QSize area = frame->mdi()->viewport()->size();
    EXPECT_EQ(w->geometry(),
              QRect(area.width() / 2, area.height() / 2, area.width() / 2, area.height() / 2));

    frame->command(cmd::newGLCamera);
    EXPECT_EQ(refusals(), std::vector<std::string>{"You can only have one 3D view per map"});
    prompts.messages.clear();
    // Face edit needs a selection; no player start in a new map.
    frame->command(cmd::faceEdit);
    frame->command(cmd::cameraToStart);
    EXPECT_EQ(refusals(),
              (std::vector<std::string>{"Select a brush first", "No info_player_start entity!"}));

    // 3D Large puts the camera on the left half.
    frame->command(cmd::large3D);
    EXPECT_EQ(w->geometry(), QRect(0, 0, area.width() / 2, area.height()));

    // Render modes go to the active map's camera.
    frame->command(51783);
    EXPECT_EQ(w->camera().renderMode, renderModes::solid);
}

TEST_F(cameraFrame, theCameraCountsAmongTheMapsWindowsWhenTheyClose) {
    frame->command(cmd::newGLCamera);
    QApplication::processEvents();
    ASSERT_TRUE(cameraWindowOf(*frame, map));
    // The 2D views close one by one; the map stays while its camera is open.
    for (mapWindow* v : frame->viewsOf(map))
        v->close();
    QApplication::processEvents();
    EXPECT_EQ(frame->getSession().documents().size(), 1u);
    // Closing the camera now closes the map (unmodified: no question).
    cameraWindowOf(*frame, map)->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame->getSession().documents().empty());
    EXPECT_TRUE(prompts.textsWithCaption("").empty());
}
