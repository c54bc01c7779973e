#pragma once
// The editor's side of the GUI test harness: with CINDRAL_TEST_REPORT=FILE the editor keeps FILE
// up to date with what a test needs to aim its clicks and check their effect (testReport.h has
// the format). The report is gathered from the live widgets every 50 ms and at once when a window
// appears or a message box is asked or answered, and written only when it changed.
//
// Message boxes stay real boxes: a test answers them as a user would, by clicking the button the
// report places (reportingPrompts records the question and the answer around the real box).

#include "app/testReport.h"
#include "platform/userPrompts.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <string>

class mainFrame;
class mapWindow;

class testReporter : public QObject {
    Q_OBJECT
  public:
    testReporter(mainFrame& frame, std::string file);
    ~testReporter() override;

    // Start-up is over: the map of the command line is open.
    void setReady();
    // A message box is about to be shown, or was answered.
    void messageAsked(std::string_view caption, std::string_view text, promptButtons buttons);
    void messageAnswered(promptAnswer answer);
    // Gathers the report and rewrites the file when it changed.
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    testReportState collect() const;

    mainFrame& frame;
    testReportWriter writer;
    testReportState log; // the logs and the ready flag; the rest is gathered anew
    QTimer poll;
};

// userPrompts that shows the real boxes of `inner` and tells the reporter what was asked and what
// the answer was.
class reportingPrompts : public userPrompts {
  public:
    reportingPrompts(userPrompts& inner, testReporter& reporter)
        : inner(inner), reporter(reporter) {}
    promptAnswer messageBox(std::string_view caption, std::string_view text, promptButtons buttons,
                            promptIcon icon) override;
    void terminate(std::string_view text, int exitCode) override;
    void beep() override { inner.beep(); }

  private:
    userPrompts& inner;
    testReporter& reporter;
};
