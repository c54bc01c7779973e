#pragma once
// Numbers as the editor shows and stores them in text: key values of the entities it makes, the
// fields of its dialogs and the gammas of the settings.

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The editor's float formatter, used wherever a number is shown for editing: at most six
// decimals, no trailing zeros (1 -> "1", 0.5 -> "0.5", 2.25 -> "2.25"). The text stays shorter
// than `bufferSize`, the size of the field it is shown in, by rounding to fewer decimals; a
// value whose whole part does not fit goes through the assertion box ("c<max").
std::string floatToText(float value, std::size_t bufferSize = 50);
// Reads a number as the gamma fields and the settings do: leading blanks skipped, conversion
// stops at the first character that cannot continue a number, 0 when there is none.
float textToFloat(std::string_view text);

// The text without the blanks (spaces and tabs) around it.
std::string_view blanksTrimmed(std::string_view text);
// The text of a number without blanks and a leading "+" (the conversion takes only "-"); false
// for a second sign ("+-3").
bool withoutBlanksAndPlus(std::string_view& text);
// A number typed into one of the editor's fields: blanks around it and a leading "+" allowed.
// `wholeNumberText` wants nothing else in the text and a value that fits `number`; the leading
// form takes the number the text starts with, as the game reads a key value. None otherwise.
template <class number> std::optional<number> leadingNumberText(std::string_view text) {
    if (!withoutBlanksAndPlus(text))
        return std::nullopt;
    number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}
template <class number> std::optional<number> wholeNumberText(std::string_view text) {
    if (!withoutBlanksAndPlus(text))
        return std::nullopt;
    number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
