#pragma once
// A progress report that remembers every call, one line each: "begin NAME KIND",
// "advance POSITION/MAXIMUM COUNT", "end".

#include "platform/progress.h"

#include <string>
#include <vector>

class recordingProgress : public progress {
  public:
    void begin(std::string_view name, progressKind kind) override {
        calls.push_back("begin " + std::string(name) + " " +
                        std::to_string(static_cast<int>(kind)));
    }
    void advance(std::size_t position, std::size_t maximum, std::size_t count) override {
        calls.push_back("advance " + std::to_string(position) + "/" + std::to_string(maximum) +
                        " " + std::to_string(count));
    }
    void end() override { calls.push_back("end"); }

    std::vector<std::string> calls;
};
