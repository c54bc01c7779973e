#pragma once
// The process launcher on POSIX: posix_spawnp with an argument vector, the working directory set
// in the child, a new process group, default signal handling and an empty signal mask (whatever
// the editor ignores or blocks is not handed on), standard input from /dev/null (nobody can
// answer a tool's question) and no other descriptor of ours inherited. Exits are polled with
// waitpid(WNOHANG); termination is SIGTERM to the group, then SIGKILL after a grace period.

#include "platform/processLauncher.h"

#include <chrono>

class posixProcessLauncher : public processLauncher {
  public:
    struct settings {
        // How long a terminated group may take to end on SIGTERM before it is killed.
        std::chrono::milliseconds grace{2000};
        // Standard output of the started programs goes to our standard error, so that a
        // command-line run keeps its own standard output for its report.
        bool outputToErrorStream = false;
    };

    posixProcessLauncher() = default;
    explicit posixProcessLauncher(settings s) : config(s) {}

    std::unique_ptr<runningProcess> start(const processRequest& request,
                                          std::string& error) override;
    std::string resolveProgram(std::string_view name) const override;

  private:
    settings config;
};

// The first executable regular file named `name` in the folders of `path` (a PATH value; an
// empty entry is the current folder). Empty when there is none.
std::string findOnPath(std::string_view name, std::string_view path);
