#pragma once
// Starting the game's tools and the game as separate processes and watching them. A program is
// started from an argument vector, never through a shell, so a path with blanks, quotes or shell
// characters reaches it as exactly one argument. Each process leads a process group of its own:
// ending it ends whatever it started too, and a key pressed in our terminal does not reach it.
// The POSIX implementation is platform/posix/posixProcessLauncher.h; tests use a scripted fake.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct processRequest {
    std::string program;                // a path, or a name looked up on PATH
    std::vector<std::string> arguments; // after the program's own name
    std::string workingDirectory;       // empty: the caller's
    // A tool may leave helpers behind in its group; they are ended when it ends. The game is
    // left alone: a wrapper script may hand over to the real game and exit.
    bool endGroupWithLeader = false;
    // Standard output and error go to a pipe the caller reads with runningProcess::readOutput
    // (the compile's output window); otherwise they are the caller's own.
    bool captureOutput = false;
};

// How a process ended.
struct processExit {
    bool signalled = false; // ended by a signal; `code` is the signal number
    int code = 0;           // the exit status otherwise
    bool succeeded() const { return !signalled && code == 0; }
};

class runningProcess {
  public:
    // A process neither seen to end nor released is ended with its group: a handle never leaves
    // an orphan behind.
    virtual ~runningProcess() = default;

    virtual int id() const = 0;
    // None while it runs; once it has ended, how (every later call gives the same answer).
    virtual std::optional<processExit> poll() = 0;
    // Ends the whole process group: a polite request first, then, after a grace period, a kill.
    // Returns when the process is gone. A process that has already ended needs nothing.
    virtual void terminate() = 0;
    // Leaves the process running on its own (the game after its window is closed); nobody
    // polls it any more and its end is still collected.
    virtual void release() = 0;
    // What the process has written to its captured output since the last call, without waiting;
    // empty when nothing new has come (or nothing is captured). What is still in the pipe when
    // the process ends can be read until the handle goes.
    virtual std::string readOutput() { return {}; }
};

class processLauncher {
  public:
    virtual ~processLauncher() = default;
    // None, with `error` saying why, when the program cannot be started.
    virtual std::unique_ptr<runningProcess> start(const processRequest& request,
                                                  std::string& error) = 0;
    // The program a name would start: a name with a '/' as it stands, a bare name the first
    // match on PATH; empty when there is none. The overview shows it so that the mapper sees
    // which program ran (another program of the same name may come first on PATH).
    virtual std::string resolveProgram(std::string_view name) const = 0;
};
