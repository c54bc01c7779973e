// The Lighting menu's commands through the frame, offscreen, on a camera that records what it is
// asked: Quake lighting on (after dialog 1031) and off, the head lamp and the light-entity
// preview, and the greyed items.

#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/mainFrame.h"
#include "camera/lightingStore.h"
#include "camera/pos3D.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "support/mapFixtures.h"
#include "ui/qtTestApp.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// A camera that keeps light bits (as the retained one does) and counts its rebuilds.
class recordingCamera : public pos3D {
  public:
    using pos3D::pos3D;
    void setLightFlags(uint8_t f) override { bits = f; }
    uint8_t getLightFlags() const override { return bits; }
    bool rebuildScene() override {
        ++rebuilds;
        return true;
    }
    uint8_t bits = 0;
    int rebuilds = 0;
};

struct lightingFixture : ::testing::Test {
    lightingFixture() { qtTestApp(); }
    void SetUp() override {
        session.getResources().useEmptyDefaults();
        frame = std::make_unique<mainFrame>(session);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (map)
            map->camera = nullptr;
        camera.reset();
        frame.reset();
        std::filesystem::remove_all(dir);
    }
    // Opens a floor, with a light 100 above it when `lit`, and gives it the recording camera.
    void open(bool lit) {
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "floor.map").string();
        std::ofstream(path) << "{\n\"classname\" \"worldspawn\"\n" +
                                   cuboidText(0, 0, -16, 64, 64, 0) + "}\n" +
                                   (lit ? "{\n\"classname\" \"light\"\n\"origin\" \"32 32 "
                                          "100\"\n\"XMPcindralflags\" \"2\"\n}\n"
                                        : "");
        map = frame->openMap(path);
        ASSERT_NE(map, nullptr);
        camera = std::make_unique<recordingCamera>(map);
        map->camera = camera.get();
    }
    bool enabled(uint16_t id) {
        // The menu states are set as a menu opens.
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() && top->text() == "&Lighting")
                emit top->menu()->aboutToShow();
        return frame->actionFor(id)->isEnabled();
    }
    // Answers dialog 1031 with OK once it shows.
    void answerOptions() {
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "1031" && w->isVisible())
                    w->findChild<QPushButton*>("1")->click();
        });
    }

    fakePrompts prompts;
    memorySettingsStore store;
    editorSession session{store};
    std::unique_ptr<mainFrame> frame;
    mapEntity* map = nullptr;
    std::unique_ptr<recordingCamera> camera;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cindral-lighting-" + std::to_string(getpid()));
};

} // namespace

TEST_F(lightingFixture, quakeLightingOnAndOffLightTheMapAndGiveItBack) {
    open(true);
    ASSERT_TRUE(enabled(cmd::quakeLightingOn));
    ASSERT_TRUE(enabled(cmd::quakeLightingOff));
    // Without "Use Direct3D" the retained camera's items stay greyed.
    EXPECT_FALSE(enabled(cmd::d3dHeadLamp));
    camera->bits = 6;
    answerOptions();
    frame->command(cmd::quakeLightingOn);
    const lightingStore* lit = session.findLighting(*map);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->size(), 1u); // the floor's top
    EXPECT_EQ(camera->bits, 0);
    EXPECT_EQ(camera->rebuilds, 1);
    EXPECT_EQ(session.getOptions().quakeLightingFlags, 3u);

    frame->command(cmd::quakeLightingOff);
    EXPECT_TRUE(lit->empty());
    EXPECT_EQ(camera->rebuilds, 2);
}

TEST_F(lightingFixture, aMapWithoutLightsIsToldSoAndNothingChanges) {
    open(false);
    camera->bits = 4;
    frame->command(cmd::quakeLightingOn);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Cannot continue");
    EXPECT_EQ(camera->bits, 4);
    EXPECT_EQ(camera->rebuilds, 0);
}

TEST_F(lightingFixture, theRetainedCamerasSwitchesToggleItsLightBits) {
    open(true);
    session.direct3DInitialized = true;
    ASSERT_TRUE(enabled(cmd::d3dHeadLamp));
    ASSERT_TRUE(enabled(cmd::d3dLightingPreview));
    frame->command(cmd::d3dHeadLamp);
    EXPECT_EQ(camera->bits, 6); // head lamp and dimmed ambient light
    enabled(cmd::d3dHeadLamp);
    EXPECT_TRUE(frame->actionFor(cmd::d3dHeadLamp)->isChecked());
    frame->command(cmd::d3dHeadLamp);
    EXPECT_EQ(camera->bits, 0);
    enabled(cmd::d3dHeadLamp);
    EXPECT_FALSE(frame->actionFor(cmd::d3dHeadLamp)->isChecked());

    answerOptions();
    frame->command(cmd::quakeLightingOn);
    ASSERT_FALSE(session.findLighting(*map)->empty());
    // The light-entity preview replaces the Quake lighting.
    frame->command(cmd::d3dLightingPreview);
    EXPECT_EQ(camera->bits, 0x18);
    EXPECT_TRUE(session.findLighting(*map)->empty());
    enabled(cmd::d3dLightingPreview);
    EXPECT_TRUE(frame->actionFor(cmd::d3dLightingPreview)->isChecked());
    frame->command(cmd::d3dLightingPreview);
    EXPECT_EQ(camera->bits, 0);

    // Without a camera every Lighting item is greyed.
    map->camera = nullptr;
    for (uint16_t id :
         {cmd::d3dHeadLamp, cmd::d3dLightingPreview, cmd::quakeLightingOn, cmd::quakeLightingOff})
        EXPECT_FALSE(enabled(id)) << id;
}
