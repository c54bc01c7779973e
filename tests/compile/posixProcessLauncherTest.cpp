// The POSIX process launcher with real processes: arguments and folder reach the program as
// given, exits and signals are told apart, a failed start is a value, and ending a process ends
// its whole group, helpers that ignore SIGTERM included.

#include "platform/posix/posixProcessLauncher.h"
#include "compileTestFolder.h"
#include "support/scopedEnv.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string FAKE_TOOLS = CINDRAL_FAKE_TOOLS_DIR;

// Polls until the process ends (at most `limit`).
std::optional<processExit> waitFor(runningProcess& p, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (auto e = p.poll())
            return e;
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

// Gone, or a zombie waiting for whoever inherited it: either way it runs no more.
bool processGone(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return true;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool allGoneWithin(const std::vector<int>& pids, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool gone = true;
        for (int pid : pids)
            gone = gone && processGone(pid);
        if (gone)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

// The pids "tool helper" a hanging fake tool writes, once it has written them.
std::vector<int> waitForPids(const std::string& file) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        std::istringstream in(readWholeFile(file));
        int tool = 0, helper = 0;
        if (in >> tool >> helper)
            return {tool, helper};
        std::this_thread::sleep_for(10ms);
    }
    return {};
}

TEST(posixProcessLauncher, argumentsAndFolderReachTheProgramUnchanged) {
    compileTestFolder folder;
    const scopedEnv log("CINDRAL_FAKE_LOG", folder / "fake.log");
    const std::string odd = folder / "my maps; $(touch pwned) `id` 'it\"s' *";
    fs::create_directories(odd);
    posixProcessLauncher launcher;
    std::string error;
    auto p = launcher.start({FAKE_TOOLS + "/light", {"-extra", "", odd + "/a b-compile.bsp"}, odd},
                            error);
    ASSERT_TRUE(p) << error;
    const auto exit = waitFor(*p);
    ASSERT_TRUE(exit);
    // The empty argument is an argument too: the fake light took it for an option it does not
    // know, printed its help and ended with status 0, as the real tools do.
    EXPECT_EQ(exit->code, 0);
    EXPECT_FALSE(exit->signalled);
    EXPECT_EQ(readWholeFile(folder / "fake.log"),
              "light\t" + odd + "\t-extra\t\t" + odd + "/a b-compile.bsp\n");
    EXPECT_FALSE(fs::exists(odd + "/pwned"));
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_EQ(p->poll()->code, 0); // asked again, the same answer
}

TEST(posixProcessLauncher, exitStatusesAndSignals) {
    posixProcessLauncher launcher;
    std::string error;
    auto seven = launcher.start({"sh", {"-c", "exit 7"}, ""}, error);
    ASSERT_TRUE(seven) << error;
    auto killed = launcher.start({"sh", {"-c", "kill -9 $$"}, ""}, error);
    ASSERT_TRUE(killed) << error;
    const auto a = waitFor(*seven);
    const auto b = waitFor(*killed);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->signalled);
    EXPECT_EQ(a->code, 7);
    EXPECT_FALSE(a->succeeded());
    EXPECT_TRUE(b->signalled);
    EXPECT_EQ(b->code, SIGKILL);
}

TEST(posixProcessLauncher, aFailedStartIsAValue) {
    compileTestFolder folder;
    posixProcessLauncher launcher;
    std::string error;
    EXPECT_FALSE(launcher.start({"cindral-no-such-program", {}, ""}, error));
    EXPECT_EQ(error, "No such file or directory");
    error.clear();
    EXPECT_FALSE(launcher.start({FAKE_TOOLS + "/qbsp", {}, folder / "missing"}, error));
    EXPECT_NE(error, "");
    // A file that is not a program.
    writeWholeFile(folder / "notes.txt", "text");
    error.clear();
    EXPECT_FALSE(launcher.start({folder / "notes.txt", {}, ""}, error));
    EXPECT_NE(error, "");
}

TEST(posixProcessLauncher, programsAreFoundOnThePath) {
    compileTestFolder folder;
    writeWholeFile(folder / "notes", "text"); // not executable: passed over
    const std::string path = folder.path + ":" + FAKE_TOOLS;
    EXPECT_EQ(findOnPath("qbsp", path), FAKE_TOOLS + "/qbsp");
    EXPECT_EQ(findOnPath("notes", path), "");
    EXPECT_EQ(findOnPath("cindral-no-such-program", path), "");
    EXPECT_EQ(findOnPath("", path), "");
    posixProcessLauncher launcher;
    EXPECT_EQ(launcher.resolveProgram("/opt/x/qbsp"), "/opt/x/qbsp");
    EXPECT_EQ(launcher.resolveProgram("sh").back(), 'h');
    EXPECT_NE(launcher.resolveProgram("sh").find('/'), std::string::npos);
}

TEST(posixProcessLauncher, aRelativeProgramIsFoundBeforeTheFolderChanges) {
    compileTestFolder folder;
    const std::string here = fs::current_path().string();
    ASSERT_EQ(::chdir(FAKE_TOOLS.c_str()), 0);
    posixProcessLauncher launcher;
    std::string error;
    auto p = launcher.start({"./quake", {}, folder.path}, error);
    ASSERT_EQ(::chdir(here.c_str()), 0);
    ASSERT_TRUE(p) << error;
    const auto exit = waitFor(*p);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->code, 3); // the fake game ran, in a folder without a level
}

TEST(posixProcessLauncher, theProgramGetsNoInputAndNoneOfOurFiles) {
    compileTestFolder folder;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0); // inheritable: no close-on-exec
    posixProcessLauncher launcher;
    std::string error;
    auto p = launcher.start(
        {"sh", {"-c", "readlink /proc/$$/fd/0 > in; ls /proc/$$/fd > fds"}, folder.path}, error);
    ASSERT_TRUE(p) << error;
    ASSERT_TRUE(waitFor(*p));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    EXPECT_EQ(readWholeFile(folder / "in"), "/dev/null\n");
    std::istringstream fds(readWholeFile(folder / "fds"));
    for (std::string fd; fds >> fd;) {
        EXPECT_NE(fd, std::to_string(pipeEnds[0]));
        EXPECT_NE(fd, std::to_string(pipeEnds[1]));
    }
}

TEST(posixProcessLauncher, capturedOutputAndErrorReachTheReaderInOrder) {
    compileTestFolder folder;
    posixProcessLauncher launcher;
    std::string error;
    processRequest request{
        "sh",
        {"-c", "echo one; echo two >&2; sleep 0.2; echo three; "
               "o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2); echo $o $e > ends"},
        folder.path};
    request.captureOutput = true;
    auto p = launcher.start(request, error);
    ASSERT_TRUE(p) << error;
    // Nothing waits: what has not come yet is not there.
    std::string seen = p->readOutput();
    ASSERT_TRUE(waitFor(*p));
    // What is still in the pipe when the process has ended is read after its end.
    for (int i = 0; i < 100 && seen.find("three") == std::string::npos; ++i) {
        seen += p->readOutput();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(seen, "one\ntwo\nthree\n");
    EXPECT_EQ(p->readOutput(), "");
    // One pipe took the places of output and error.
    std::istringstream ends(readWholeFile(folder / "ends"));
    std::string out, err;
    ends >> out >> err;
    EXPECT_EQ(out.rfind("pipe:", 0), 0u) << out;
    EXPECT_EQ(out, err);
    // Without capture nothing is read.
    auto plain = launcher.start({"sh", {"-c", "true"}, folder.path}, error);
    ASSERT_TRUE(plain && waitFor(*plain));
    EXPECT_EQ(plain->readOutput(), "");
}

TEST(posixProcessLauncher, terminateEndsTheWholeGroupEvenWhenSigtermIsIgnored) {
    compileTestFolder folder;
    const scopedEnv hang("CINDRAL_FAKE_HANG", "vis");
    const scopedEnv pidFile("CINDRAL_FAKE_PIDS", folder / "pids");
    posixProcessLauncher launcher({std::chrono::milliseconds(200), false});
    std::string error;
    for (bool byDestructor : {false, true}) {
        SCOPED_TRACE(byDestructor);
        fs::remove(folder / "pids");
        auto p = launcher.start({FAKE_TOOLS + "/vis", {"x.bsp"}, folder.path, true}, error);
        ASSERT_TRUE(p) << error;
        const std::vector<int> pids = waitForPids(folder / "pids");
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_EQ(pids[0], p->id());
        EXPECT_FALSE(p->poll());
        if (byDestructor) {
            p.reset();
        } else {
            p->terminate();
            ASSERT_TRUE(p->poll());
            EXPECT_TRUE(p->poll()->signalled);
            EXPECT_EQ(p->poll()->code, SIGKILL);
        }
        EXPECT_TRUE(allGoneWithin(pids, 5s));
    }
}

TEST(posixProcessLauncher, aToolsHelpersEndWithIt) {
    compileTestFolder folder;
    posixProcessLauncher launcher;
    std::string error;
    for (bool endGroup : {true, false}) {
        SCOPED_TRACE(endGroup);
        auto p = launcher.start(
            {"sh", {"-c", "sleep 30 & echo $! > helper; exit 0"}, folder.path, endGroup}, error);
        ASSERT_TRUE(p) << error;
        ASSERT_TRUE(waitFor(*p));
        EXPECT_TRUE(p->poll()->succeeded());
        const int helper = std::atoi(readWholeFile(folder / "helper").c_str());
        ASSERT_GT(helper, 0);
        if (endGroup) {
            EXPECT_TRUE(allGoneWithin({helper}, 5s));
        } else {
            // The game's helpers are the player's business.
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(processGone(helper));
            ::kill(helper, SIGKILL);
        }
    }
}

TEST(posixProcessLauncher, aReleasedProcessRunsOnAndIsCollected) {
    compileTestFolder folder;
    posixProcessLauncher launcher;
    std::string error;
    auto p = launcher.start({"sh", {"-c", "sleep 1; echo done > out"}, folder.path}, error);
    ASSERT_TRUE(p) << error;
    const int pid = p->id();
    p->release();
    p.reset(); // not ended by dropping the handle
    EXPECT_FALSE(processGone(pid));
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end && fs::exists("/proc/" + std::to_string(pid)))
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(readWholeFile(folder / "out"), "done\n");
    // Collected: not even a zombie is left.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid)));
}

} // namespace
