#pragma once
// A scripted userPrompts for tests: answers questions from a queue (No when it runs dry),
// records every message, and records a termination request instead of ending the process.

#include "platform/userPrompts.h"

#include <deque>
#include <string>
#include <vector>

struct recordedPrompt {
    std::string caption;
    std::string text;
    promptButtons buttons;
    promptIcon icon;
};

class fakePrompts : public userPrompts {
  public:
    fakePrompts() : scope(*this) {}

    promptAnswer messageBox(std::string_view caption, std::string_view text,
                            promptButtons buttons, promptIcon icon) override;
    void terminate(std::string_view text, int exitCode) override;

    std::deque<promptAnswer> answers;
    std::vector<recordedPrompt> messages;
    std::vector<int> terminations;

    // Messages with this caption.
    std::vector<std::string> textsWithCaption(std::string_view caption) const;
    size_t countCaption(std::string_view caption) const;

  private:
    scopedPrompts scope;
};
