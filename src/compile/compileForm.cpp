/*
 * Turns stored compile options into the texts and ticks of a dialog and back into values. "Other"
 * stays plain text while it is edited: the thread buttons write it and are derived from it, and
 * readThreads checks it when the thread count is wanted.
 */
#include "compile/compileForm.h"

#include <charconv>

using namespace compileFlag;

const std::array<compileFlagBox, 14> compileFlagBoxes = {{
    {106, runQbsp, "Run"},
    {102, noFill, "No fill"},
    {104, onlyEntities, "Only entities"},
    {103, qbspVerbose, "Verbose"},
    {110, runLight, "Run"},
    {108, extraSampling, "Extra sampling"},
    {114, runVis, "Run"},
    {115, visFast, "Fast"},
    {121, visVerbose, "Verbose"},
    {112, runGame, "Run"},
    {122, memoryConservation, "Memory conservation"},
    {123, saveOnlyVisible, "Save only visible"},
    {125, autoClose, "Auto-close overview"},
    {126, qbspNoWait, "Auto Close Cindral QBSP"},
}};

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The whole number a text holds (blanks around it allowed); none for anything else.
std::optional<unsigned> wholeNumber(std::string_view text) {
    text = trimmed(text);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // " 12 " gives 12. "12a" leaves `end` before the last character, "-1" and "+1" are no digits
    // to from_chars, and a number too large for unsigned sets `ec`; all of these give none.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string cut(const std::string& text) {
    return text.substr(0, COMPILE_PARAMS_MAX);
}

} // namespace

compileForm compileForm::fromSettings(uint16_t flags, uint8_t visLevel, uint8_t threads,
                                      const std::array<std::string, 4>& params) {
    compileForm f;
    f.flags = flags;
    // A stored level outside 1-4 has no button to show it, so it falls back to the standard level.
    f.visLevel = visLevel >= 1 && visLevel <= 4 ? visLevel : STANDARD_VIS_LEVEL;
    f.threadsEnabled = threads != 0;
    f.threadsText = std::to_string(threads);
    f.qbspParams = cut(params[0]);
    f.lightParams = cut(params[1]);
    f.visParams = cut(params[2]);
    f.quakeParams = cut(params[3]);
    return f;
}

void compileForm::setFlag(uint16_t flag, bool on) {
    flags = static_cast<uint16_t>(on ? flags | flag : flags & ~flag);
}

void compileForm::standard() {
    // 721 is 1 + 16 + 64 + 128 + 512: runQbsp, runLight, runVis, visFast and runGame.
    flags = compileFlag::standard;
    visLevel = STANDARD_VIS_LEVEL;
    threadsEnabled = false;
    threadsText = "0";
}

void compileForm::chooseThreadButton(int k) {
    // Other button numbers are ignored, and "Enabled" is left as it is.
    if (k >= 1 && k <= 4)
        threadsText = std::to_string(k);
}

int compileForm::threadButton() const {
    const std::optional<unsigned> n = wholeNumber(threadsText);
    return n && *n >= 1 && *n <= 4 ? static_cast<int>(*n) : 0;
}

std::optional<uint8_t> readThreads(const compileForm& form, std::string& error) {
    if (!form.threadsEnabled)
        return uint8_t{0};
    const std::optional<unsigned> n = wholeNumber(form.threadsText);
    // The range is tested on the wide number, before the cast to one byte could wrap it.
    if (n && *n >= 1 && *n <= MAX_COMPILE_THREADS)
        return static_cast<uint8_t>(*n);
    error = "\"Other\" under \"Threds\" must be a whole number from 1 to 255 while \"Enabled\" "
            "is ticked.";
    return std::nullopt;
}
