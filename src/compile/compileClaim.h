#pragma once
// One compile per map at a time: a second compile would rewrite the export while the first
// one's qbsp reads it, and both would write the same level file. A compile holds the claim on
// its export file from before the export until its last stage has ended.

#include <string>

// Shown when a compile of the same map is still running.
inline constexpr const char* COMPILE_RUNNING_TEXT =
    "This map is still being compiled. Wait for the compile to end or cancel it first.";

class compileClaim {
  public:
    compileClaim() = default; // holds nothing
    ~compileClaim() { release(); }
    compileClaim(compileClaim&& other) noexcept;
    compileClaim& operator=(compileClaim&& other) noexcept;
    compileClaim(const compileClaim&) = delete;
    compileClaim& operator=(const compileClaim&) = delete;

    // The claim on `exportFile`; one that holds nothing when another compile has it.
    static compileClaim take(const std::string& exportFile);
    // Whether a compile holds `exportFile` now.
    static bool isTaken(const std::string& exportFile);

    bool held() const { return !file.empty(); }
    explicit operator bool() const { return held(); }
    void release();

  private:
    std::string file;
};
