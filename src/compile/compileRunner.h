#pragma once
// The stage runner behind the compiling overview: qbsp, light, vis and the game, one after
// another as separate processes, each enabled stage in turn. The window (or cindral-tool) calls
// tick() once a second while timerActive(); every event becomes one line of the overview's list,
// handed out as it happens. A stage is successful only when it says so and shows it on disk:
// qbsp must have written the level file in this run, light and vis must have changed it, each
// with exit status 0, so a tool that only printed its help is not taken for a compile. Cancel
// ends a running tool with its whole process group; the game cannot be cancelled.
//
// "Memory conservation" (compileFlag::memoryConservation) is the window's business: it releases
// the editor's scenes before start() and rebuilds them when the overview closes.

#include "compile/compileClaim.h"
#include "compile/compileExport.h"
#include "compile/compileLog.h"
#include "compile/compileOptions.h"
#include "platform/processLauncher.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class mapEntity;

enum class compileStage : uint8_t { none = 0, qbsp = 1, light = 2, vis = 3, game = 4 };

// Milliseconds from any fixed start; tests drive the runner with a clock of their own.
using compileClock = std::function<uint64_t()>;
compileClock steadyCompileClock();

// A duration as the overview shows it: minutes and two-digit seconds, "1:05".
std::string minutesText(uint64_t milliseconds);

// The overview window's title: "Compiling Overview - " and the map's "message", or "Unnamed".
std::string overviewTitle(const mapEntity& document);

struct compileRequest {
    compileSettings settings;
    compilePaths paths;
    compileClaim claim; // released when the compile has ended
};

// What the runner tells the window.
struct compileEvents {
    std::function<void(const std::string&)> line;    // a new line of the list
    std::function<void(const std::string&)> elapsed; // the elapsed-time label, at each tick
    std::function<void()> beep;                      // none given: the prompts' beep
    // "Auto-close overview": the window should close once this call has returned. Asked only
    // after a clean compile (see mayAutoClose).
    std::function<void()> autoClose;
    // The running tool's output as it comes (the game's is never captured); when none is given,
    // the tools write to the editor's own output.
    std::function<void(const std::string&)> output;
};

class compileRunner {
  public:
    compileRunner(compileRequest request, processLauncher& launcher,
                  compileClock clock = steadyCompileClock(), compileEvents events = {});
    // Closing: see close().
    ~compileRunner();
    compileRunner(const compileRunner&) = delete;
    compileRunner& operator=(const compileRunner&) = delete;

    // Runs the first enabled stage (and, when none can run, finishes at once).
    void start();
    // The once-a-second poll: the elapsed time while the stage runs; once it has ended, its
    // outcome and the next stage.
    void tick();
    // Ends the running tool (not the game) with its process group; the window stays open.
    void cancel();
    // The window closes: a running tool is ended with its process group (the window has asked
    // the mapper first), a running game is left to the player. Nothing more is listed.
    void close();

    // A process is held and has ended; the next tick will say how (for a caller that polls more
    // often than once a second).
    bool processEnded();
    // Hands what the running tool has written since the last call to events.output (tick and
    // the end of a stage do it too, so nothing is lost between polls).
    void readOutput();
    // Whether the overview may close by itself at the end: only when every stage succeeded and
    // nothing was said against the level ("Map has leaks", "Map was not filled"). Closing on a
    // leak or a failed stage would present a broken compile as finished.
    bool mayAutoClose() const { return !failed && !warned; }
    bool timerActive() const { return timerOn; }
    bool cancellable() const { return process && currentStage != compileStage::game; }
    compileStage stage() const { return currentStage; }
    // Started, and nothing more will happen.
    bool finished() const { return started && !timerOn; }
    // Every stage that ran succeeded, the copy into the game's folder included; false after a
    // cancel and while the compile runs.
    bool succeeded() const { return finished() && !failed; }

    const std::vector<std::string>& lines() const { return list; }
    const compileSettings& settings() const { return request.settings; }
    const compilePaths& paths() const { return request.paths; }
    // The time since the compile started, as the elapsed-time label shows it.
    std::string elapsedText() const;

    // The log of the list so far, with its header.
    std::string logText(const systemDescription& system = currentSystem()) const;
    // "Save output": false (the user was told) when the file cannot be written.
    bool saveLog(const std::string& path) const;

    // A file's identity and times, to tell whether a stage wrote it.
    struct fileState {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0, changed = 0; // nanoseconds
        bool operator==(const fileState&) const = default;
    };

  private:
    void add(std::string line);
    bool nextStage();
    bool startTool();
    bool startGame();
    std::string gameProgram() const;
    void stageEnded(const processExit& exit);
    void endCompile();

    compileRequest request;
    processLauncher& launcher;
    compileClock clock;
    compileEvents events;

    std::vector<std::string> list;
    std::unique_ptr<runningProcess> process;
    compileStage currentStage = compileStage::none;
    uint64_t compileStart = 0;
    uint64_t stageStart = 0;
    bool started = false;
    bool timerOn = false;
    bool failed = false;
    bool warned = false; // a stage succeeded with a warning about the level
    bool closing = false;
    fileState levelBefore;
    fileState portalBefore;
};
