// cindral-tool compile: the editor's Compile without windows. The map is exported beside itself
// as NAME-compile.map (and backed up as "autoback.xmp" in the current folder), then qbsp, light,
// vis and the game run as the compile settings of the options store say, each overview line
// printed as it happens. The tools' own output goes to standard error, so standard output holds
// the overview alone. Interrupting the command ends a running tool with its process group.
// Exit status 0 only when every stage that ran succeeded.

#include "app/compileSetup.h"
#include "app/options.h"
#include "compile/compileRunner.h"
#include "platform/posix/posixProcessLauncher.h"
#include "platform/posix/regFile.h"
#include "tool/toolCommon.h"

#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>

namespace {

const char* const USAGE =
    "usage: cindral-tool compile MAP [--no-game] [--log FILE] [--qc FILE] [--wad FILE]";

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
}

// Catches SIGINT and SIGTERM while the compile runs. The tools run in process groups of their
// own, so a Ctrl+C in the terminal reaches us alone and we end them.
class interruptCatcher {
  public:
    interruptCatcher() {
        interrupted = 0;
        struct sigaction sa {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &previousInt);
        ::sigaction(SIGTERM, &sa, &previousTerm);
    }
    ~interruptCatcher() {
        ::sigaction(SIGINT, &previousInt, nullptr);
        ::sigaction(SIGTERM, &previousTerm, nullptr);
    }
    interruptCatcher(const interruptCatcher&) = delete;
    interruptCatcher& operator=(const interruptCatcher&) = delete;

  private:
    struct sigaction previousInt {};
    struct sigaction previousTerm {};
};

} // namespace

int runCompile(const toolArgs& args, std::ostream& out, std::ostream& err) {
    const parsedArgs a = parseArgs(args, {"--log", "--qc", "--wad"}, {"--no-game"});
    if (!a.error.empty() || a.positional.size() != 1) {
        err << (a.error.empty() ? USAGE : a.error) << "\n";
        return 2;
    }
    collectingPrompts prompts(true);

    regFileSettingsStore store(defaultSettingsPath());
    options o;
    o.load(store);
    compileSettings settings = compileSettingsFrom(o);
    readToolPrograms(store, settings);
    if (a.has("--no-game"))
        settings.flags &= static_cast<uint16_t>(~compileFlag::runGame);

    applicationResources resources;
    std::unique_ptr<mapEntity> document = openForTool(a.positional[0], a, resources);
    if (!document) {
        prompts.print(err);
        return 1;
    }
    compileRequest request;
    request.settings = settings;
    request.paths = compilePathsFor(document->getFileName());
    request.claim = compileClaim::take(request.paths.exportFile);
    if (!request.claim) {
        err << "cindral-tool compile: " << COMPILE_RUNNING_TEXT << "\n";
        return 1;
    }
    mapWriteSettings writeSettings;
    writeSettings.exportOnlyOneWad = o.exportOnlyOneWad != 0;
    writeSettings.defaultWorldType = o.defaultWorldType;
    writeSettings.defaultSounds = o.defaultSounds;
    const compileExportResult exported =
        exportForCompile(*document, request.paths, settings.flags, writeSettings);
    if (!exported.exported) {
        prompts.print(err);
        return 1;
    }
    if (!exported.backupError.empty())
        err << "warning: no backup written: " << exported.backupError << "\n";

    posixProcessLauncher::settings launchSettings;
    launchSettings.outputToErrorStream = true;
    posixProcessLauncher launcher(launchSettings);
    compileEvents events;
    events.line = [&](const std::string& line) { out << printable(line) << "\n" << std::flush; };
    events.beep = [] {};
    compileRunner runner(std::move(request), launcher, steadyCompileClock(), std::move(events));
    bool stopped = false;
    {
        const interruptCatcher catcher;
        runner.start();
        // Once a second, as the overview's timer; sooner when the stage has ended, so that a
        // script does not wait for nothing.
        while (runner.timerActive()) {
            const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (!interrupted && !runner.processEnded() && std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (interrupted) {
                runner.close();
                stopped = true;
                break;
            }
            runner.tick();
        }
    }
    if (stopped)
        err << "cindral-tool compile: interrupted\n";
    if (const auto log = a.value("--log"))
        saveCompileLog(*log, runner.logText());
    prompts.print(err);
    return runner.succeeded() && !stopped ? 0 : 1;
}
