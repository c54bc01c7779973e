/*
 * Plays the part of a process launcher without running anything. start() records the request and
 * returns a handle that shares its state with the launcher, so the test can end the process or
 * supply output while the code under test polls, terminates or releases it. The shared state
 * outlives the handle, and its flags can still be checked afterwards.
 */
#include "support/fakeLauncher.h"

#include <csignal>
#include <utility>

namespace {

class fakeProcess : public runningProcess {
  public:
    explicit fakeProcess(std::shared_ptr<fakeProcessState> state) : state(std::move(state)) {}
    ~fakeProcess() override {
        // As the real handle does: one that was neither seen to end nor released ends its group.
        if (!state->exit && !state->released)
            terminate();
        state->handleGone = true;
    }
    int id() const override { return state->id; }
    std::optional<processExit> poll() override { return state->exit; }
    void terminate() override {
        // An end already set by the test is kept, and a released process is no longer touched.
        if (state->exit || state->released)
            return;
        state->terminated = true;
        state->exit = processExit{true, SIGTERM};
    }
    void release() override { state->released = true; }
    std::string readOutput() override {
        if (!state->request.captureOutput)
            return {};
        // Empties the stored output, so a second read returns only what the test has added since.
        return std::exchange(state->output, {});
    }

  private:
    std::shared_ptr<fakeProcessState> state;
};

} // namespace

std::unique_ptr<runningProcess> fakeLauncher::start(const processRequest& request,
                                                    std::string& error) {
    attempts.push_back(request);
    if (failing.count(request.program)) {
        error = "No such file or directory";
        return nullptr;
    }
    auto state = std::make_shared<fakeProcessState>();
    state->request = request;
    // Taken before the process is added: the first gets 1000, the second 1001. A failed start uses
    // up no number.
    state->id = 1000 + static_cast<int>(processes.size());
    processes.push_back(state);
    // Runs after the process is recorded, so the callback can already reach it through last().
    if (onStart)
        onStart(request);
    return std::make_unique<fakeProcess>(state);
}

std::string fakeLauncher::resolveProgram(std::string_view name) const {
    // A name with a slash is returned unchanged, even if it is listed in `missing`.
    if (name.find('/') != std::string_view::npos)
        return std::string(name);
    if (missing.count(std::string(name)))
        return {};
    return "/fake/bin/" + std::string(name);
}

int fakeLauncher::stillRunning() const {
    int n = 0;
    // Terminated processes drop out as well, because terminate() sets `exit`.
    for (const auto& p : processes)
        if (!p->exit && !p->released)
            ++n;
    return n;
}
