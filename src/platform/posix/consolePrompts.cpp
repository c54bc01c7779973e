/*
 * Answers prompts without waiting for input: messages go to standard error and the answer follows
 * from the buttons, the caption and a flag set at construction. Message text is first folded to
 * single blanks and then escaped.
 */
#include "platform/posix/consolePrompts.h"

#include <cstdio>
#include <cstdlib>

std::string consolePrompts::oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool lastBlank = false;
    for (char c : text) {
        const bool blank = c == '\n' || c == '\r' || c == ' ';
        if (blank) {
            // A run of blanks gives one space and leading ones give none, so "a\r\n\r\nb" becomes
            // "a b". Tabs are not folded here; printable turns them into "\x09".
            if (!lastBlank && !out.empty())
                out += ' ';
        } else {
            out += c;
        }
        lastBlank = blank;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return printable(out);
}

std::string consolePrompts::printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Through a signed char, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

promptAnswer consolePrompts::messageBox(std::string_view caption, std::string_view text,
                                        promptButtons buttons, promptIcon) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(caption.size()), caption.data(),
                 oneLine(text).c_str());
    if (buttons == promptButtons::ok)
        return promptAnswer::ok;
    if (caption == "ASSERTION FAILURE")
        return promptAnswer::no;
    return answerYes ? promptAnswer::yes : promptAnswer::no;
}

void consolePrompts::terminate(std::string_view text, int exitCode) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::exit(exitCode);
}
