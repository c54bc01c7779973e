/*
 * Drives a compile as a chain of stages with at most one process at a time. start and tick both
 * call nextStage, which moves currentStage on, passes over what the flags leave out and starts a
 * process through startTool or startGame. While timerOn is set, repeated tick calls poll that
 * process; once it has ended, stageEnded judges it by its exit and, for the tools, by file states
 * taken before the start, and nextStage goes on. Failures become lines in the list and set
 * `failed`. Finishing, failing in qbsp, cancelling and closing all release the claim on the
 * export.
 */
#include "compile/compileRunner.h"

#include "compile/commandLines.h"
#include "document/mapEntity.h"
#include "platform/searchPath.h"
#include "platform/userPrompts.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

compileRunner::fileState fileStateOf(const std::string& path) {
    compileRunner::fileState s;
    struct stat st {};
    // A file that cannot be examined keeps the default state, so a missing file can be told from
    // one that appears later.
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = static_cast<uint64_t>(st.st_size);
    // Counted in nanoseconds, so two writes within one second can still be told apart where the
    // file system keeps such fine times.
    s.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Written (created, replaced or changed) since `before` was taken.
bool writtenSince(const compileRunner::fileState& before, const compileRunner::fileState& now) {
    // A file that is gone now counts as not written, whatever `before` held.
    return now.exists && now != before;
}

// The names each stage goes by in the list.
struct stageWords {
    const char* tool;    // "Qbsp": "Qbsp started", "Qbsp exited with status 1"
    const char* program; // "qbsp": "Failed to spawn qbsp!"
    const char* doing;   // "Qbsping": "Qbsping successful, ...", "Qbsping cancelled after ..."
};

stageWords wordsFor(compileStage stage) {
    switch (stage) {
    case compileStage::qbsp:
        return {"Qbsp", "qbsp", "Qbsping"};
    case compileStage::light:
        return {"Light", "light", "Lighting"};
    case compileStage::vis:
        return {"Vis", "vis", "Vissing"};
    default:
        return {"Quake", "quake", "Quake"};
    }
}

// Why a stage that ended did not succeed, when its exit says so.
std::string exitLine(const char* tool, const processExit& exit) {
    if (exit.signalled)
        return formatText("%s ended by signal %d", tool, exit.code);
    return formatText("%s exited with status %d", tool, exit.code);
}

} // namespace

compileClock steadyCompileClock() {
    // A steady clock does not jump when the system time is set; its readings serve here just for
    // differences.
    return [] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    };
}

std::string minutesText(uint64_t milliseconds) {
    // 125000 ms gives 2 minutes and 125 % 60 = 5 seconds, "2:05". Minutes run on past 59, so an
    // hour shows as "60:00".
    return formatText("%u:%02u", static_cast<unsigned>(milliseconds / 60000),
                      static_cast<unsigned>(milliseconds / 1000 % 60));
}

std::string overviewTitle(const mapEntity& document) {
    const std::string* message = document.getKey("message");
    return "Compiling Overview - " + (message ? *message : std::string("Unnamed"));
}

compileRunner::compileRunner(compileRequest req, processLauncher& launcher, compileClock clock,
                             compileEvents events)
    : request(std::move(req)), launcher(launcher), clock(std::move(clock)),
      events(std::move(events)) {}

compileRunner::~compileRunner() {
    close();
}

void compileRunner::add(std::string line) {
    // Stored before it is reported, so the callback gets the line as the list holds it.
    list.push_back(std::move(line));
    if (events.line)
        events.line(list.back());
}

std::string compileRunner::elapsedText() const {
    return minutesText(started ? clock() - compileStart : 0);
}

void compileRunner::start() {
    if (started)
        return;
    started = true;
    currentStage = compileStage::none;
    compileStart = clock();
    // When qbsp cannot start, endCompile has already run inside this call; the false it leads to
    // leaves the timer off, and the second release finds an empty claim and does nothing.
    timerOn = nextStage();
    if (!timerOn)
        request.claim.release();
}

// Runs the first enabled stage after the current one; true when a process now runs.
bool compileRunner::nextStage() {
    const compileSettings& s = request.settings;
    // Each case names the stage that was just left and first sets the one to try, because
    // startTool and stageEnded read currentStage. Leaving the switch loops on to the next case:
    // with light off and vis on, one call after qbsp passes through light and returns with vis
    // running.
    for (;;) {
        switch (currentStage) {
        case compileStage::none:
            currentStage = compileStage::qbsp;
            if (s.has(compileFlag::runQbsp)) {
                if (startTool())
                    return true;
                // Light and vis on the level of an earlier run would report a compile that
                // did not happen.
                add("Qbsping unsuccessful! Time elaspsed: " + minutesText(0));
                endCompile();
                return false;
            }
            break;
        case compileStage::qbsp:
            currentStage = compileStage::light;
            // A light that cannot start is recorded by startTool, and vis still gets its turn.
            if (s.has(compileFlag::runLight) && startTool())
                return true;
            break;
        case compileStage::light:
            currentStage = compileStage::vis;
            if (s.has(compileFlag::runVis) && startTool())
                return true;
            break;
        case compileStage::vis:
            currentStage = compileStage::game;
            // The copy does not depend on the run flags, and it comes before the game starts so
            // that the game finds the new files.
            for (std::string& problem : copyToGameMaps(request.paths, s.quakeDirectory)) {
                add(std::move(problem));
                failed = true;
            }
            // Without the game's folder there is no game to run on the level.
            if (s.has(compileFlag::runGame) && isQuakeDirectory(s.quakeDirectory))
                // A game that cannot start leaves the stage here without a process.
                return startGame();
            break;
        case compileStage::game:
            // Reached when the game has closed, and also in the same pass as the stage before when
            // no game is to run.
            if (events.beep)
                events.beep();
            else
                prompts().beep();
            process.reset();
            currentStage = compileStage::none;
            if (s.has(compileFlag::autoClose) && mayAutoClose()) {
                // Set before the callback; tick reads it after this function returns and then
                // leaves out the last line.
                closing = true;
                if (events.autoClose)
                    events.autoClose();
            }
            return false;
        }
    }
}

bool compileRunner::startTool() {
    const compileSettings& s = request.settings;
    const compilePaths& p = request.paths;
    const stageWords words = wordsFor(currentStage);
    // A setting that resolves to nothing is kept as typed, so the messages still name the program
    // that was asked for.
    const auto shownProgram = [&](const std::string& setting) {
        const std::string resolved = launcher.resolveProgram(setting);
        return resolved.empty() ? setting : resolved;
    };
    commandLine c;
    switch (currentStage) {
    case compileStage::qbsp:
        c = qbspCommand(s, shownProgram(s.qbspProgram), p.exportFile);
        break;
    case compileStage::light:
        c = lightCommand(s, shownProgram(s.lightProgram), p.levelFile());
        break;
    // nextStage calls this for three stages, so what is left here is vis.
    default:
        c = visCommand(s, shownProgram(s.visProgram), p.levelFile());
        break;
    }
    add(c.display);
    std::string error = c.error;
    if (error.empty()) {
        // Both states must be taken before the tool starts. Taken later, they could already
        // include its output, and stageEnded would find nothing written.
        levelBefore = fileStateOf(p.levelFile());
        portalBefore = fileStateOf(p.portalFile());
        processRequest request{c.program, c.arguments, p.folder, true};
        // This local hides the member `request`, which is why the paths come through `p`.
        // Capturing follows the output callback, since readOutput takes nothing from the process
        // without one.
        request.captureOutput = static_cast<bool>(events.output);
        process = launcher.start(request, error);
        if (process) {
            add(std::string(words.tool) + " started");
            stageStart = clock();
            return true;
        }
        error = "Cannot start " + c.program + ": " + error;
    }
    // Two failures meet here: parameters that could not be split, where no process was tried, and
    // a process that did not start.
    add(formatText("Failed to spawn %s!", words.program));
    add(error);
    failed = true;
    return false;
}

std::string compileRunner::gameProgram() const {
    const std::string folder = expandHomeFolder(request.settings.quakeDirectory);
    const std::string exe = expandHomeFolder(request.settings.quakeExecutable);
    // An absolute path stands on its own and needs no Quake directory.
    if (!exe.empty() && exe[0] == '/')
        return exe;
    const std::string inFolder = (fs::path(folder) / exe).string();
    // A relative path with a folder in it, such as "bin/quake", is taken from the Quake directory
    // and not looked up on PATH.
    if (exe.find('/') != std::string::npos)
        return inFolder;
    // A bare name: the game's own folder first, then the installed programs.
    std::error_code ec;
    if (fs::is_regular_file(inFolder, ec))
        return inFolder;
    const std::string onPath = launcher.resolveProgram(exe);
    // When nothing is found, the path in the game's folder is returned, so the start error names
    // the place where the program was expected.
    return onPath.empty() ? inFolder : onPath;
}

bool compileRunner::startGame() {
    const compileSettings& s = request.settings;
    const std::string& name = request.paths.mapName;
    // Checked before the command is built, so a refused name reaches neither the display line nor
    // a process.
    if (const std::string why = unsafeGameMapName(name); !why.empty()) {
        add("Quake not launched: the map name \"" + name +
            "\" cannot go on the game's command line (" + why + ")");
        failed = true;
        return false;
    }
    const commandLine c = gameCommand(s, gameProgram(), name);
    add(c.display);
    std::string error = c.error;
    if (error.empty()) {
        processRequest request{c.program, c.arguments, expandHomeFolder(s.quakeDirectory), false};
        process = launcher.start(request, error);
        if (process) {
            add("Quake launched");
            stageStart = clock();
            return true;
        }
        prompts().messageBox("Error",
                             "Can't find quake.exe! Check Quake's directory in the options.",
                             promptButtons::ok, promptIcon::stop);
        error = "Cannot start " + c.program + ": " + error;
    }
    add(error);
    failed = true;
    return false;
}

bool compileRunner::processEnded() {
    return process && process->poll().has_value();
}

void compileRunner::readOutput() {
    if (!process || !events.output)
        return;
    if (std::string text = process->readOutput(); !text.empty())
        events.output(text);
}

void compileRunner::tick() {
    if (!timerOn || !process)
        return;
    // Polled before the output is read: in the other order, text written between the two calls
    // could be lost when the process is dropped below.
    const std::optional<processExit> exit = process->poll();
    // Whatever the tool wrote before it ended comes before the line that says how it ended.
    readOutput();
    if (!exit) {
        if (events.elapsed)
            events.elapsed(elapsedText());
        return;
    }
    stageEnded(*exit);
    if (!timerOn)
        return; // qbsp failed: the compile has ended
    // The ended process is dropped first, so that `process` is empty if nextStage starts nothing.
    process.reset();
    if (!nextStage()) {
        // After an auto-close the window is going away and shows nothing more.
        if (!closing)
            add("Compiling finished");
        timerOn = false;
        request.claim.release();
    }
}

void compileRunner::stageEnded(const processExit& exit) {
    // Measured up to the tick that noticed the end, so it includes the wait since the tool really
    // ended.
    const uint64_t t = clock() - stageStart;
    const stageWords words = wordsFor(currentStage);
    const std::string time = minutesText(t);
    if (currentStage == compileStage::game) {
        add("Quake closed, time elaspsed: " + time);
        if (!exit.succeeded()) {
            add(exitLine(words.tool, exit));
            failed = true;
        }
        return;
    }
    const fileState level = fileStateOf(request.paths.levelFile());
    // A tool must both exit with success and change the level file. A light that returns 0 but
    // leaves the file as it was is reported as "Light exited with status 0 without changing the
    // level file".
    const bool wrote = writtenSince(levelBefore, level);
    if (exit.succeeded() && wrote) {
        add(std::string(words.doing) + " successful, time elaspsed: " + time);
        if (currentStage == compileStage::qbsp &&
            !request.settings.has(compileFlag::onlyEntities) &&
            !writtenSince(portalBefore, fileStateOf(request.paths.portalFile()))) {
            // A portal file of an earlier run says nothing about this one. "-onlyents" keeps
            // the old level's portals and writes none.
            add(request.settings.has(compileFlag::noFill) ? "Map was not filled" : "Map has leaks");
            // A leak is a warning, not a failure: the level was written, and the later stages
            // still run.
            warned = true;
        }
        return;
    }
    add(std::string(words.doing) + " unsuccessful! Time elaspsed: " + time);
    if (!exit.succeeded())
        add(exitLine(words.tool, exit));
    else
        add(formatText("%s exited with status 0 without %s the level file", words.tool,
                       currentStage == compileStage::qbsp ? "writing" : "changing"));
    failed = true;
    // Without a level of this run there is nothing for the later stages to work on.
    if (currentStage == compileStage::qbsp)
        endCompile();
}

// Shared by a failed qbsp and by cancel. It adds no line of its own, and turning timerOn off is
// what makes tick return before it would call nextStage.
void compileRunner::endCompile() {
    process.reset();
    currentStage = compileStage::none;
    timerOn = false;
    request.claim.release();
}

void compileRunner::cancel() {
    // Acts on a running tool; a started game is left alone, and without a process there is nothing
    // to cancel.
    if (!process || currentStage == compileStage::game || currentStage == compileStage::none)
        return;
    process->terminate();
    // The last output is fetched before the line about the cancelling, and before endCompile drops
    // the process.
    readOutput();
    const stageWords words = wordsFor(currentStage);
    add(std::string(words.doing) + " cancelled after " + minutesText(clock() - stageStart));
    failed = true;
    endCompile();
}

void compileRunner::close() {
    closing = true;
    if (process) {
        // The game may outlive the runner, so it is released, while a tool is stopped and counts
        // as a failure. A second call, such as the destructor's after an explicit close, finds no
        // process and changes nothing more.
        if (currentStage == compileStage::game)
            process->release();
        else {
            process->terminate();
            failed = true;
        }
        process.reset();
    }
    timerOn = false;
    request.claim.release();
}

std::string compileRunner::logText(const systemDescription& system) const {
    // Built from the list as it stands, so a log taken during a compile holds the lines so far.
    return compileLogText(request.settings, request.paths.basePath, list, system);
}

bool compileRunner::saveLog(const std::string& path) const {
    return saveCompileLog(path, logText());
}
