// libFuzzer target for the settings file reader: any text must read without a fault, and what
// the reader keeps must survive being written and read again unchanged.

#include "platform/posix/regFile.h"
#include "platform/silentPrompts.h"
#include "platform/userPrompts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static silentPrompts silent;
    static scopedPrompts installed(silent);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    memorySettingsStore first;
    readRegText(text, first.root());
    const std::string written = writeRegText(first.root());

    memorySettingsStore second;
    const regReadReport report = readRegText(written, second.root());
    if (!report.header || report.problemCount != 0 || writeRegText(second.root()) != written)
        __builtin_trap();
    return 0;
}
