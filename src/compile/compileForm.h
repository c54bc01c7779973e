#pragma once
// The "Compiling options" dialog (1012) without its window: what its controls hold, the rules
// that tie them together, "Standard", and what OK reads from them. The dialog shows a form and
// turns clicks and typing into calls here, so every rule is tested without a display.

#include "compile/compileOptions.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One check box of the dialog and the flag it stands for.
struct compileFlagBox {
    uint16_t id;
    uint16_t flag;
    const char* caption;
};
// The 14 boxes: QBSP, Light, Vis and Quake boxes first, then the general ones.
extern const std::array<compileFlagBox, 14> compileFlagBoxes;

namespace compileControl {
// Group boxes, with their captions in the title font.
constexpr uint16_t qbspGroup = 101;
constexpr uint16_t lightGroup = 107;
constexpr uint16_t visGroup = 152;
constexpr uint16_t quakeGroup = 111;
constexpr uint16_t threadsGroup = 127;
// "Level 1" to "Level 4".
constexpr uint16_t firstVisLevel = 116;
// "1" to "4", "Other" and "Enabled".
constexpr uint16_t firstThreadButton = 128;
constexpr uint16_t threadsOther = 132;
constexpr uint16_t threadsEnabled = 133;
// The extra parameters of qbsp, light, vis and the game.
constexpr uint16_t qbspParams = 105;
constexpr uint16_t lightParams = 109;
constexpr uint16_t visParams = 120;
constexpr uint16_t quakeParams = 113;
constexpr uint16_t standard = 124;
} // namespace compileControl

// The longest extra-parameter text the options keep; the edits refuse more while typing.
constexpr std::size_t COMPILE_PARAMS_MAX = 99;
// The thread count is one byte in the options (300 would be stored as 44).
constexpr unsigned MAX_COMPILE_THREADS = 255;

struct compileForm {
    uint16_t flags = compileFlag::standard;
    uint8_t visLevel = STANDARD_VIS_LEVEL; // 1-4
    bool threadsEnabled = false;           // "Enabled"
    std::string threadsText = "0";         // "Other"
    std::string qbspParams;
    std::string lightParams;
    std::string visParams;
    std::string quakeParams;

    // The form of stored values: "Enabled" ticked when there is a thread count, "Other" showing
    // it, parameter texts cut to what the edits take.
    static compileForm fromSettings(uint16_t flags, uint8_t visLevel, uint8_t threads,
                                    const std::array<std::string, 4>& params);

    bool has(uint16_t flag) const { return (flags & flag) != 0; }
    void setFlag(uint16_t flag, bool on);
    // "Standard": flags 721, vis level 4, no threads ("Enabled" off, "Other" 0). The parameter
    // texts stay as typed.
    void standard();
    // A click on thread button k (1-4) writes k into "Other".
    void chooseThreadButton(int k);
    // The thread button that shows "Other": its value when that is 1-4, else 0 (none checked).
    int threadButton() const;
};

// The thread count OK stores: 0 while "Enabled" is off, whatever "Other" says; otherwise the
// whole number 1-255 in "Other". None, with `error` naming the field, for any other text.
std::optional<uint8_t> readThreads(const compileForm& form, std::string& error);
