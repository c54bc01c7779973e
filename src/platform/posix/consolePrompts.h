#pragma once
// Prompts for programs without windows: every message goes to standard error as one line.
// A script cannot answer, so questions get a fixed answer chosen by the program.

#include "platform/userPrompts.h"

#include <string>

class consolePrompts : public userPrompts {
  public:
    // `answerYes`: the answer to Yes/No questions (cindral-tool answers Yes so that a
    // conversion goes on as if the user had agreed). Assertion boxes are always answered No.
    explicit consolePrompts(bool answerYes = false) : answerYes(answerYes) {}

    promptAnswer messageBox(std::string_view caption, std::string_view text,
                            promptButtons buttons, promptIcon icon) override;
    void terminate(std::string_view text, int exitCode) override;

    // One line: line breaks of a message become single blanks, and any other control character
    // (which a name inside the message may hold) is escaped as printable does.
    static std::string oneLine(std::string_view text);
    // Text for one line of output that a line-based reader takes apart: every control character
    // (line breaks, tabs, NUL, DEL) as "\xHH", everything else as it stands. Names from files
    // (archive entries, texture names, entity keys) go out through it.
    static std::string printable(std::string_view text);

  private:
    bool answerYes;
};
