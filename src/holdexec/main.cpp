// holdexec: runs one command and does not return before that command has ended, so that a caller
// which can only start programs gets one that lasts exactly as long as the command it wraps.
//
// It includes nothing of the editor and prints nothing of its own except the one error line.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The status for a command that could not be started is -1, which a POSIX parent reads as 255.
constexpr int statusEnded = 1;
constexpr int statusCannotStart = 255;

// The command text must fit 1024 characters including its terminator. A longer one is refused like
// a command that cannot start rather than cut down to something the caller never typed.
constexpr std::size_t maxCommandLength = 1023;

// Signals that stop holdexec are passed on, so stopping the waiter stops what it waits for.
constexpr int forwardedSignals[] = {SIGINT, SIGTERM};

static_assert(sizeof(std::sig_atomic_t) >= sizeof(pid_t));
volatile std::sig_atomic_t childPid = 0;

// Each argument followed by one blank, the way the command is shown in the error line.
std::string joinArguments(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += argv[i];
        text += ' ';
    }
    return text;
}

int cannotExecute(const std::string& command) {
    std::printf("Cannot execute \"%s\"!\n", command.c_str());
    return statusCannotStart;
}

bool isRunnable(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

// The program is looked up with the same rules the shell uses (a name with a slash as it stands,
// otherwise each PATH folder in turn, an empty entry meaning the current folder). Finding it here
// instead of leaving it to the spawn call keeps a missing program from looking like a child that
// exited with 127 on C libraries that report a failed exec only that way.
std::optional<std::string> findProgram(std::string_view name) {
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        return isRunnable(path) ? std::optional(path) : std::nullopt;
    }
    std::string searchPath;
    if (const char* fromEnvironment = std::getenv("PATH"))
        searchPath = fromEnvironment;
    else
        searchPath = "/bin:/usr/bin";
    std::string_view rest = searchPath;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        std::string candidate = folder.empty() ? std::string(".") : std::string(folder);
        candidate += '/';
        candidate += name;
        if (isRunnable(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

void forwardSignal(int signal, siginfo_t* info, void*) {
    // A terminal sends its interrupt to the whole foreground group, so the child has its own copy
    // already; a second one would cut short whatever clean-up the first one started.
    if (info != nullptr && info->si_code == SI_KERNEL)
        return;
    const int savedErrno = errno;
    if (childPid > 0)
        kill(static_cast<pid_t>(childPid), signal);
    errno = savedErrno;
}

bool isIgnored(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

class spawnAttributes {
  public:
    spawnAttributes() { posix_spawnattr_init(&attributes); }
    ~spawnAttributes() { posix_spawnattr_destroy(&attributes); }
    spawnAttributes(const spawnAttributes&) = delete;
    spawnAttributes& operator=(const spawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes; }

  private:
    posix_spawnattr_t attributes;
};

} // namespace

int main(int argc, char** argv) {
    const std::string command = joinArguments(argc, argv);
    if (argc < 2 || command.size() > maxCommandLength)
        return cannotExecute(command);
    const std::optional<std::string> program = findProgram(argv[1]);
    if (!program)
        return cannotExecute(command);

    // Whoever started us may ignore SIGCHLD; the kernel would then reap the child itself and leave
    // nothing to wait for.
    std::signal(SIGCHLD, SIG_DFL);

    // A signal that arrives before the child's id is known waits, blocked, until it can be passed
    // on. One the caller ignores stays ignored, for holdexec and (inherited) for the child.
    sigset_t caught;
    sigemptyset(&caught);
    for (const int signal : forwardedSignals)
        if (!isIgnored(signal))
            sigaddset(&caught, signal);
    sigset_t originalMask;
    sigprocmask(SIG_BLOCK, &caught, &originalMask);

    spawnAttributes attributes;
    posix_spawnattr_setsigmask(attributes.get(), &originalMask);
    posix_spawnattr_setsigdefault(attributes.get(), &caught);
    posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The arguments go to the program as they were given, without a shell: quoting typed by the
    // caller survives, and a file name with blanks or shell characters stays one argument.
    pid_t pid = 0;
    if (posix_spawn(&pid, program->c_str(), nullptr, attributes.get(), argv + 1, environ) != 0) {
        sigprocmask(SIG_SETMASK, &originalMask, nullptr);
        return cannotExecute(command);
    }
    childPid = pid;

    struct sigaction forwarding {};
    forwarding.sa_sigaction = forwardSignal;
    forwarding.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&forwarding.sa_mask);
    for (const int signal : forwardedSignals)
        if (sigismember(&caught, signal) == 1)
            sigaction(signal, &forwarding, nullptr);
    sigprocmask(SIG_SETMASK, &originalMask, nullptr);

    // Waiting on the process itself, not on its exit code, also ends for a child whose own exit
    // code happens to be the one that once meant "still running".
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return statusEnded;
}
