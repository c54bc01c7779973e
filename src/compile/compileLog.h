#pragma once
// The overview log: a header that describes the compile request and the machine, then every
// line of the overview's list. Saved by the overview's "Save output" and by
// `cindral-tool compile --log`.

#include "compile/compileOptions.h"

#include <cstdint>
#include <string>
#include <vector>

// The version the log's header names.
inline constexpr const char* COMPILE_LOG_VERSION = "1.01";

// The processor architecture codes the log's system line knows, and the processor level (the
// x86 family number, a MIPS implementation, an Alpha or PowerPC version).
namespace processorArchitecture {
constexpr uint32_t intel = 0;
constexpr uint32_t mips = 1;
constexpr uint32_t alpha = 2;
constexpr uint32_t ppc = 3;
constexpr uint32_t unknown = 0xFFFF;
} // namespace processorArchitecture

struct systemDescription {
    uint32_t architecture = processorArchitecture::unknown;
    uint32_t level = 0;
};

// "Intel based system", "MIPS system", "Alpha system", "PPC system" or "Unknown system".
std::string systemName(uint32_t architecture);
// "Pentium Pro/686", "Implementation 4", "Version 604" ...
std::string processorDescription(uint32_t architecture, uint32_t level);
// This machine: the architecture from the kernel's machine name (x86 and x86-64 count as Intel),
// the level from the processor family the kernel reports.
systemDescription currentSystem();

// The header, from "---   Compiler overview output" to the three blank lines before the list.
std::string compileLogHeader(const compileSettings& s, const std::string& basePath,
                             const systemDescription& system);
// The header followed by every line, each ending in "\n".
std::string compileLogText(const compileSettings& s, const std::string& basePath,
                           const std::vector<std::string>& lines, const systemDescription& system);
// Writes `text` to `path` through the safe save. When it cannot: "Cannot open file (%s) for
// write!" (title "Cannot continue") and false.
bool saveCompileLog(const std::string& path, const std::string& text);
