/*
 * Decides which userPrompts object answers the core's questions and builds the standard questions
 * on top of it. The scoped classes install an object for the whole program or for one thread and
 * put the earlier one back when they end. The helpers at the end fetch it through prompts() and
 * call terminate() only on a Yes.
 */
#include "platform/userPrompts.h"

#include "platform/posix/consolePrompts.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
// Neither pointer owns its object, which must outlive the scope that installed it.
userPrompts* current = nullptr;
thread_local userPrompts* currentForThread = nullptr;

userPrompts& fallback() {
    static consolePrompts console;
    return console;
}
} // namespace

userPrompts& prompts() {
    if (currentForThread)
        return *currentForThread;
    return current ? *current : fallback();
}

scopedPrompts::scopedPrompts(userPrompts& p) : previous(current) {
    current = &p;
}
// Scopes must end in the reverse order of their creation, or an older pointer comes back too
// early.
scopedPrompts::~scopedPrompts() {
    current = previous;
}

scopedThreadPrompts::scopedThreadPrompts(userPrompts& p) : previous(currentForThread) {
    currentForThread = &p;
}
// Has to run on the thread that made the scope, since each thread has its own `currentForThread`.
scopedThreadPrompts::~scopedThreadPrompts() {
    currentForThread = previous;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf() uses up `args`, so the second pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (size > 0) {
        // The measured size leaves out the terminating zero: "%d" with 42 measures 2, needs 3
        // bytes and yields "42". An empty result or a format error gives an empty string.
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(again);
    return out;
}

void assertionBox(const char* file, unsigned line, const char* condition) {
    userPrompts& p = prompts();
    p.beep();
    const std::string text =
        formatText("At line %u in file %s: \"%s\". GetLastError:%lu.\n\n"
                   "Cindral attempted to do something invalid. Please report what you were doing "
                   "to the Cindral developers.\n\n"
                   "Press Yes to terminate program, or No attempt to continue (in which case you "
                   "should save and exit immediately)?",
                   line, file, condition, static_cast<unsigned long>(errno));
    // After a No, or a terminate() that returns as the silent prompts' does, control goes back to
    // the caller.
    if (p.messageBox("ASSERTION FAILURE", text, promptButtons::yesNo, promptIcon::stop) ==
        promptAnswer::yes)
        p.terminate("Fatal Exit!", 1);
}

void errorQuit(std::string_view text) {
    userPrompts& p = prompts();
    if (p.messageBox("Error! Quit?", text, promptButtons::yesNo, promptIcon::stop) ==
        promptAnswer::yes)
        p.terminate(text, -1);
}

void parseError(std::string_view text) {
    prompts().messageBox("Parsing Error", text, promptButtons::ok, promptIcon::warning);
}
