#include "platform/posix/posixProcessLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

processExit decodeStatus(int status) {
    if (WIFSIGNALED(status))
        return {true, WTERMSIG(status)};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// True when the process has ended; it stays unreaped (a zombie), so its process group id cannot
// be handed to a new process while we still signal the group.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    int r;
    do
        r = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    while (r < 0 && errno == EINTR);
    // ECHILD: someone else collected it; it has ended all the same.
    return r < 0 || info.si_pid != 0;
}

void signalGroup(pid_t pid, int sig) {
    ::kill(-pid, sig);
    // The leader may have left its group; it is still ours to end.
    ::kill(pid, sig);
}

class posixProcess : public runningProcess {
  public:
    posixProcess(pid_t pid, bool endGroupWithLeader, std::chrono::milliseconds grace,
                 int outputPipe)
        : pid(pid), endGroupWithLeader(endGroupWithLeader), grace(grace), output(outputPipe) {}
    ~posixProcess() override {
        if (!result && !released)
            terminate();
        if (output >= 0)
            ::close(output);
    }

    int id() const override { return pid; }

    std::optional<processExit> poll() override {
        if (result || released || !hasEnded(pid))
            return result;
        if (endGroupWithLeader)
            signalGroup(pid, SIGKILL);
        reap();
        return result;
    }

    void terminate() override {
        if (result || released)
            return;
        signalGroup(pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + grace;
        while (!hasEnded(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Whatever is left of the group, the leader's helpers included, ends now.
        signalGroup(pid, SIGKILL);
        reap();
    }

    void release() override {
        if (result || released)
            return;
        released = true;
        // Its end is still collected, so it does not linger as a zombie in the editor.
        std::thread([p = pid] {
            int status = 0;
            while (::waitpid(p, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }

    std::string readOutput() override {
        std::string text;
        if (output < 0)
            return text;
        char block[16384];
        // A tool that writes without pause must not hold the window up: what is left waits for
        // the next call.
        while (text.size() < MAX_OUTPUT_PER_READ) {
            const ssize_t n = ::read(output, block, sizeof block);
            if (n > 0) {
                text.append(block, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0) {
                // Everyone who could write has gone.
                ::close(output);
                output = -1;
            }
            break; // EAGAIN: nothing more for now
        }
        return text;
    }

  private:
    static constexpr std::size_t MAX_OUTPUT_PER_READ = 1 << 20;

    void reap() {
        int status = 0;
        pid_t r;
        do
            r = ::waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        result = r == pid ? decodeStatus(status) : processExit{false, -1};
    }

    pid_t pid;
    bool endGroupWithLeader;
    std::chrono::milliseconds grace;
    std::optional<processExit> result;
    bool released = false;
    int output = -1; // the read end of the captured output, non-blocking
};

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The program as the child will run it. The child changes folder before it starts the program,
// so a relative path is made absolute against ours first.
std::string programToStart(const std::string& program, const processLauncher& launcher) {
    std::string path =
        program.find('/') == std::string::npos ? launcher.resolveProgram(program) : program;
    if (path.empty())
        return program; // posix_spawnp searches once more and reports why it fails
    if (path[0] != '/') {
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(path, ec);
        if (!ec)
            path = absolute.string();
    }
    return path;
}

// Owns the spawn attributes and file actions for the length of one start.
struct spawnSetup {
    spawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~spawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    spawnSetup(const spawnSetup&) = delete;
    spawnSetup& operator=(const spawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

} // namespace

std::string findOnPath(std::string_view name, std::string_view path) {
    if (name.empty())
        return {};
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = path.find(':', begin);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view folder = path.substr(begin, end - begin);
        const std::string candidate =
            folder.empty() ? std::string(name) : std::string(folder) + "/" + std::string(name);
        if (isExecutableFile(candidate))
            return folder.empty() ? "./" + candidate : candidate;
        begin = end + 1;
    }
    return {};
}

std::string posixProcessLauncher::resolveProgram(std::string_view name) const {
    if (name.find('/') != std::string_view::npos)
        return std::string(name);
    const char* path = std::getenv("PATH");
    // The search path execvp uses when PATH is unset.
    return findOnPath(name, path ? path : "/bin:/usr/bin");
}

std::unique_ptr<runningProcess> posixProcessLauncher::start(const processRequest& request,
                                                            std::string& error) {
    const std::string program = programToStart(request.program, *this);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : request.arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    spawnSetup setup;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD, SIGUSR1, SIGUSR2,
                    SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&defaults, sig);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);

    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Both ends are closed in the child once the write end is its output, and neither leaks
    // into another program we start.
    int captured[2] = {-1, -1};
    if (request.captureOutput) {
        if (::pipe2(captured, O_CLOEXEC) != 0) {
            error = std::strerror(errno);
            return nullptr;
        }
        posix_spawn_file_actions_adddup2(&setup.actions, captured[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, captured[1], STDERR_FILENO);
    } else if (config.outputToErrorStream) {
        posix_spawn_file_actions_adddup2(&setup.actions, STDERR_FILENO, STDOUT_FILENO);
    }
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    if (!request.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, request.workingDirectory.c_str());

    pid_t pid = 0;
    const int r = posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attributes,
                               argv.data(), environ);
    if (captured[1] >= 0)
        ::close(captured[1]); // the child's alone now, so its end shows as the end of the pipe
    if (r != 0) {
        if (captured[0] >= 0)
            ::close(captured[0]);
        error = std::strerror(r);
        return nullptr;
    }
    if (captured[0] >= 0)
        ::fcntl(captured[0], F_SETFL, ::fcntl(captured[0], F_GETFL) | O_NONBLOCK);
    return std::make_unique<posixProcess>(pid, request.endGroupWithLeader, config.grace,
                                          captured[0]);
}
