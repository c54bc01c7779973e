#pragma once
// The editor's answers to the core's questions: modal message boxes over the active window.

#include "platform/userPrompts.h"

class qtPrompts : public userPrompts {
  public:
    promptAnswer messageBox(std::string_view caption, std::string_view text, promptButtons buttons,
                            promptIcon icon) override;
    void terminate(std::string_view text, int exitCode) override;
    void beep() override;
};
