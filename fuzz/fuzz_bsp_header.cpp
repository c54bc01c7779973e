// Feeds arbitrary bytes to the compiled level's header reader as a whole file. It must neither
// crash nor read past the bytes, and a header it accepts gives the version line and one line per
// lump, every lump inside the file.

#include "archives/bspSummary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bspHeader header;
    std::string problem;
    if (!parseBspHeader(bytes, size, header, problem)) {
        if (problem.empty())
            __builtin_trap();
        return 0;
    }
    for (const bspLump& lump : header.lumps)
        if (lump.offset < 0 || lump.length < 0 ||
            uint64_t(lump.offset) + uint64_t(lump.length) > size)
            __builtin_trap();
    const std::vector<std::string> lines = bspSummaryLines(header);
    if (lines.size() != BSP_LUMPS + 1 || !isBspSummary(lines))
        __builtin_trap();
    return 0;
}
