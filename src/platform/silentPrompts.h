#pragma once
// Prompts for programs that nobody watches (fuzzers, benchmarks): messages are only counted,
// every question is answered No, which goes on after an assertion box instead of ending.

#include "platform/userPrompts.h"

#include <cstddef>

class silentPrompts : public userPrompts {
  public:
    promptAnswer messageBox(std::string_view, std::string_view, promptButtons buttons,
                            promptIcon) override {
        ++messages;
        return buttons == promptButtons::ok ? promptAnswer::ok : promptAnswer::no;
    }
    void terminate(std::string_view, int) override {}

    std::size_t messages = 0;
};
