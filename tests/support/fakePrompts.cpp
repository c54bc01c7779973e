/*
 * Stands in for the user's message boxes: each one is recorded, then answered from the queue, and
 * the records can be searched by caption.
 */
#include "support/fakePrompts.h"

promptAnswer fakePrompts::messageBox(std::string_view caption, std::string_view text,
                                     promptButtons buttons, promptIcon icon) {
    messages.push_back({std::string(caption), std::string(text), buttons, icon});
    // A box with only an OK button takes nothing from the queue, so the queued answers line up
    // with the real questions.
    if (buttons == promptButtons::ok)
        return promptAnswer::ok;
    if (answers.empty())
        return promptAnswer::no;
    const promptAnswer a = answers.front();
    answers.pop_front();
    return a;
}

// Returns to the caller, so the code after a termination request still runs in a test. Only the
// exit code is kept.
void fakePrompts::terminate(std::string_view, int exitCode) { terminations.push_back(exitCode); }

std::vector<std::string> fakePrompts::textsWithCaption(std::string_view caption) const {
    std::vector<std::string> out;
    for (const auto& m : messages)
        if (m.caption == caption)
            out.push_back(m.text);
    return out;
}

size_t fakePrompts::countCaption(std::string_view caption) const {
    return textsWithCaption(caption).size();
}
