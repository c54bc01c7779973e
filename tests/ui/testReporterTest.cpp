// The editor's side of the GUI test report, offscreen: the views with their places, the message
// boxes asked and answered, the status texts as they appear.

#include "app/ui/testReporter.h"
#include "app/editorSession.h"
#include "app/frameCommands.h"
#include "app/ui/mainFrame.h"
#include "app/ui/mapWindow.h"
#include "document/edit.h"
#include "platform/settingsStore.h"
#include "support/fakePrompts.h"
#include "ui/qtTestApp.h"
#include "views/ui/mapView.h"

#include <QtWidgets/QMdiArea>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Checks the JSON report that testReporter keeps on disk while a frame is in use, by searching the
// file's text for exact fragments. Some fragments must appear as soon as something happens
// (readiness, an answered question, a status text), others after a call to refresh. Since whole
// fragments are compared, the order and spelling of the fields are part of what is tested. The
// reporter lives in a block inside each test, so it is gone before the fixture drops the frame and
// removes the file.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A shown frame over an empty session, and the file its reporter writes (removed afterwards).
struct reporterFixture : ::testing::Test {
    void SetUp() override {
        // Comes before the frame, whose widgets cannot be made without an application object.
        qtTestApp();
        session.getResources().useEmptyDefaults();
        frame = std::make_unique<mainFrame>(session);
        frame->resize(1000, 700);
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        std::filesystem::remove(path);
    }
    fakePrompts answers;
    memorySettingsStore store;
    editorSession session{store};
    std::unique_ptr<mainFrame> frame;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("cindral-reporter-" + std::to_string(getpid()) + ".json");
};

TEST_F(reporterFixture, theReportFollowsTheViewsTheBoxesAndTheStatusTexts) {
    {
        mainFrame& frame = *this->frame;
        testReporter reporter(frame, path.string());
        // The wrapper passes each question on to the scripted answers and tells the reporter of
        // it; scopedPrompts puts it in use until the block ends.
        reportingPrompts reported(answers, reporter);
        scopedPrompts useReported(reported);
        reporter.setReady();
        // The file is read with no refresh in between, so setReady has to write it by itself.
        EXPECT_NE(readFile(path).find("\"ready\":true"), std::string::npos);

        frame.command(cmd::fileNew);
        QApplication::processEvents();
        mapWindow* top = frame.viewsOf(session.documents()[0].get())[0];
        reporter.refresh();
        // The place of the view on the screen depends on the frame's layout, so the expected
        // numbers are taken from the widget and not written out.
        const QPoint corner = top->surface()->viewport()->mapToGlobal(QPoint(0, 0));
        const std::string view =
            "{\"title\":\"XYView (Top): Unnamed\",\"map\":\"Unnamed\",\"file\":\"unnamed.map\","
            "\"axes\":\"XY\",\"x\":" +
            std::to_string(corner.x()) + ",\"y\":" + std::to_string(corner.y()) +
            ",\"width\":" + std::to_string(top->surface()->viewport()->width());
        EXPECT_NE(readFile(path).find(view), std::string::npos) << readFile(path);

        // A question and its answer, in the order asked.
        answers.answers = {promptAnswer::no};
        // The answer "no" keeps the map open, so `top` is still a live view for the status text
        // below.
        frame.command(cmd::closeMap);
        EXPECT_NE(readFile(path).find("\"messages\":[{\"caption\":\"Close Map?\",\"text\":\"Are "
                                      "you sure you want to close this map?\",\"buttons\":"
                                      "\"yesNo\",\"answer\":\"no\"}]"),
                  std::string::npos);
        // Again without a refresh: the text has to be in the file when the call returns.
        top->setStatusText("Saved MAP format");
        EXPECT_NE(readFile(path).find("\"statusLog\":[{\"view\":\"XYView (Top): Unnamed\","
                                      "\"text\":\"Saved MAP format\"}]"),
                  std::string::npos);
    }
}

// The state of the small dialogs: list lines, a combo's line, a text child, a map's selection.
TEST_F(reporterFixture, theReportShowsListsCombosTextsAndTheSelection) {
    {
        mainFrame& frame = *this->frame;
        testReporter reporter(frame, path.string());
        frame.command(cmd::fileNew);
        mapEntity& map = *session.documents()[0];
        {
            edit e(map, "Add");
            auto light = std::make_unique<entity>();
            light->setKey("classname", "light");
            light->setKey("XMPentityname", "lamp");
            // add takes ownership of the light and gives back the pointer to select; `light`
            // itself is empty after the move.
            map.selectOnly(e.add(std::move(light)));
            e.commit();
        }
        frame.command(cmd::checkMap);
        frame.command(cmd::keyList);
        // Lets the two new windows settle before the report is written.
        QApplication::processEvents();
        reporter.refresh();
        const std::string report = readFile(path);
        EXPECT_NE(report.find("\"selection\":[{\"classname\":\"light\",\"name\":\"lamp\"}]"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("\"text\":\"Normal\",\"id\":103,\"kind\":\"QComboBox\""),
                  std::string::npos);
        // The combo's lines are reported with empty rectangles, the chosen one marked as selected.
        EXPECT_NE(report.find("\"items\":[{\"text\":\"Normal\",\"x\":0,\"y\":0,\"width\":0,"
                              "\"height\":0,\"selected\":true},{\"text\":\"Strict\""),
                  std::string::npos);
        EXPECT_NE(report.find("\"id\":101,\"kind\":\"QListWidget\""), std::string::npos);
        EXPECT_NE(report.find("\"title\":\"Key List\",\"kind\":\"QPlainTextEdit\""),
                  std::string::npos);
    }
}

} // namespace
