// Runs the built holdexec program the way a caller would and checks what the caller sees: the exit
// status, its output, and what reaches the command it wraps.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. start passes it on, so holdexec gets the
// environment of the test, PATH included.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A result whose status is still -1 with empty texts is also what finish returns when there was no
// process to wait for.
struct runResult {
    int status = -1; // the exit status, or minus the signal that ended holdexec
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test its own folder and splits a run into start and finish, so that a test can act on
// the process in between. A started process needs its finish, which reaps it and collects the
// output. Runs in one test share the files out and err, so one must be finished before the next is
// started.
class holdexecProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "holdexecXXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, which is why it gets the string's
        // own buffer and dir is set afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts holdexec with stdin from /dev/null and stdout and stderr into files of the folder.
    pid_t start(const std::vector<std::string>& args) {
        // The entries point into the strings of args, which must stay alive until posix_spawn
        // returns. The list has to end with a null pointer.
        std::vector<char*> argv{const_cast<char*>(HOLDEXEC_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const std::string outPath = (dir / "out").string();
        const std::string errPath = (dir / "err").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // O_TRUNC matters because several tests run holdexec repeatedly in one folder: output of
        // an earlier case must not show up in a later one.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, HOLDEXEC_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << HOLDEXEC_PATH;
        // After a failed spawn the value in pid cannot be relied on, so finish is given a plain
        // -1.
        return rc == 0 ? pid : -1;
    }

    runResult finish(pid_t pid) {
        runResult result;
        int status = 0;
        // The test of pid comes first because waitpid takes -1 as "any child" and 0 as "any child
        // of this process group".
        if (pid <= 0 || waitpid(pid, &status, 0) != pid)
            return result;
        // An exit with 3 gives 3, and an end by SIGKILL gives -9, so the two kinds of ending
        // cannot be confused.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        result.out = readFile(dir / "out");
        result.err = readFile(dir / "err");
        return result;
    }

    runResult run(const std::vector<std::string>& args) { return finish(start(args)); }

    fs::path dir;
};

TEST_F(holdexecProgram, refusesACommandItCannotStartWithTheJoinedText) {
    const std::string plainFile = (dir / "plain").string();
    // The temporary stream closes at the end of this statement, so the script is complete before
    // its permissions change.
    std::ofstream(plainFile) << "#!/bin/sh\n"; // a script without the execute permission
    fs::permissions(plainFile, fs::perms::owner_read | fs::perms::owner_write);
    const std::string longArgument(1018, 'x'); // "true " + 1018 + " " is 1024 characters

    struct refusal {
        std::vector<std::string> args;
        std::string line;
    };
    // The quoted text is each argument followed by a blank. No arguments therefore give empty
    // quotes, while a single empty argument gives one blank.
    const refusal cases[] = {
        {{}, "Cannot execute \"\"!\n"},
        {{"cindral-no-such-program", "a b"}, "Cannot execute \"cindral-no-such-program a b \"!\n"},
        {{"/nonexistent/folder/program"}, "Cannot execute \"/nonexistent/folder/program \"!\n"},
        {{""}, "Cannot execute \" \"!\n"},
        {{plainFile}, "Cannot execute \"" + plainFile + " \"!\n"},
        {{"true", longArgument}, "Cannot execute \"true " + longArgument + " \"!\n"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.line);
        const runResult result = run(c.args);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.out, c.line);
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(holdexecProgram, endsWithOneWhateverWayTheCommandEnded) {
    // The status of the command is not handed on: 3, 127 and death by a signal all become 1, and
    // 255 is left to mean that nothing was started. In the third case $$ is the shell itself, so
    // the command kills itself.
    const std::vector<std::string> cases[] = {
        {"sh", "-c", "exit 3"},
        {"sh", "-c", "exit 127"}, // the code a failed exec leaves; the command did run
        {"sh", "-c", "kill -KILL $$"},
        {"true", std::string(1017, 'x')}, // the longest command text accepted: 1023 characters
    };
    for (const std::vector<std::string>& args : cases) {
        // Keeps the trace short for the argument of 1017 characters; shorter ones are shown whole.
        SCOPED_TRACE(args.back().substr(0, 20));
        const runResult result = run(args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(holdexecProgram, passesEachArgumentUnchangedWithoutAShell) {
    // The "x" becomes $0 of the inner shell, so "$@" starts after it. printf repeats its format
    // for each argument, so three bracket pairs mean three arguments, the empty one included. A
    // shell in between would have expanded $HOME and *.
    const runResult result =
        run({"sh", "-c", "printf '[%s]' \"$@\"", "x", "a b\";c $HOME *", "", "'quoted' \\"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "[a b\";c $HOME *][]['quoted' \\]");
}

TEST_F(holdexecProgram, returnsAsSoonAsTheCommandEnds) {
    const auto begin = std::chrono::steady_clock::now();
    const runResult result = run({"sleep", "1"});
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(result.status, 1);
    // The lower bound shows that holdexec did wait for the sleep, with a little room for timing.
    EXPECT_GE(elapsed.count(), 0.9);
    EXPECT_LT(elapsed.count(), 2.5) << "waited for a polling period instead of the command";
}

TEST_F(holdexecProgram, passesStopSignalsOnToTheCommand) {
    // The command notes the signal in a file and ends; it gives up by itself after ten seconds so a
    // failing run leaves nothing behind.
    const std::string script = "trap 'echo got > \"$1\"; exit 0' INT TERM; : > \"$2\"; i=0; "
                               "while [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const fs::path marker = dir / "marker";
        const fs::path ready = dir / "ready";
        // Both files are left over from the first signal; an old ready would end the wait below
        // too early.
        fs::remove(marker);
        fs::remove(ready);
        // The script gets marker as $1 and ready as $2. It sets its trap before it creates ready,
        // so once that file exists a signal is caught. One sent earlier could end the shell
        // without a marker.
        const pid_t pid = start({"sh", "-c", script, "x", marker.string(), ready.string()});
        bool started = false;
        for (int i = 0; i < 1000 && !started; ++i) {
            started = fs::exists(ready);
            if (!started)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Not an ASSERT, because finish below must still reap the process when the command never
        // got ready.
        EXPECT_TRUE(started);
        if (started && pid > 0)
            kill(pid, signal);
        const runResult result = finish(pid);
        EXPECT_EQ(result.status, 1);
        // Can be read without waiting because holdexec has ended by now, and it ends after its
        // command.
        EXPECT_EQ(readFile(marker), "got\n");
    }
}

} // namespace
