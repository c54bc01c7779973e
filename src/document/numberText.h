#pragma once
// Numbers as the editor shows and stores them in text: key values of the entities it makes, the
// fields of its dialogs and the gammas of the settings.

#include <cstddef>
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
