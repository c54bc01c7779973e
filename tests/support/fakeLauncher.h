#pragma once
// A scripted processLauncher for tests: records what was started, fails the starts it is told to
// fail, and lets the test decide when and how each process ends.

#include "platform/processLauncher.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// What the test and the handle the runner holds share about one started process.
struct fakeProcessState {
    processRequest request;
    int id = 0;
    std::optional<processExit> exit; // set by the test: the process has ended
    bool terminated = false;         // terminate() was called while it ran
    bool released = false;
    bool handleGone = false; // the runner dropped its handle
    std::string output;      // written by the process, not yet read (when captured)
};

class fakeLauncher : public processLauncher {
  public:
    std::unique_ptr<runningProcess> start(const processRequest& request,
                                          std::string& error) override;
    // A bare name is found in "/fake/bin"; a name in `missing` is found nowhere.
    std::string resolveProgram(std::string_view name) const override;

    // Every start, in order, the failed ones included.
    std::vector<processRequest> attempts;
    // The processes started.
    std::vector<std::shared_ptr<fakeProcessState>> processes;
    // Programs (as processRequest::program names them) whose start fails with "No such file or
    // directory".
    std::set<std::string> failing;
    std::set<std::string> missing;
    // Called for each successful start (a test makes the tool's files there, for example).
    std::function<void(const processRequest&)> onStart;

    // The last process started.
    fakeProcessState& last() { return *processes.back(); }
    // Ends the last process with an exit status / a signal.
    void finish(int status) { last().exit = processExit{false, status}; }
    void kill(int signal) { last().exit = processExit{true, signal}; }
    // The processes that are neither ended, terminated nor released.
    int stillRunning() const;
};
