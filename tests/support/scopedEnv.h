#pragma once
// Sets (or, with no value, removes) an environment variable for the length of a test, then puts
// back what was there.

#include <cstdlib>
#include <optional>
#include <string>

class scopedEnv {
  public:
    scopedEnv(const char* name, const std::optional<std::string>& value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~scopedEnv() {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }
    scopedEnv(const scopedEnv&) = delete;
    scopedEnv& operator=(const scopedEnv&) = delete;

  private:
    const char* name;
    std::optional<std::string> previous;
};
