#include "document/numberText.h"

#include "platform/userPrompts.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string floatToText(float value, std::size_t bufferSize) {
    // Six decimals, correctly rounded from the float's exact value: the text reads back as the
    // same float for every value the fields hold, so saving again changes nothing.
    // A field too small for six decimals gets the value rounded to as many as fit.
    std::string text;
    for (int decimals = 6; decimals >= 0; --decimals) {
        char digits[64];
        const auto [end, ec] =
            std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                          std::chars_format::fixed, decimals);
        text.assign(digits, ec == std::errc() ? end : digits);
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
        if (text == "-0")
            text = "0";
        if (text.size() < bufferSize)
            return text;
    }
    // Not even the whole part fits: the caller's field is too small for what it shows.
    assertionBox(__FILE__, __LINE__, "c<max");
    return text;
}

float textToFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Signs were taken above: a second one means there is no number.
    if (i >= text.size() || text[i] == '+' || text[i] == '-')
        return 0.0f;
    double v = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec == std::errc::invalid_argument)
        return 0.0f;
    if (ec == std::errc::result_out_of_range) {
        // Too large becomes infinite, too small zero, as the C library's conversion does.
        const std::string_view number(first, static_cast<std::size_t>(ptr - first));
        const std::size_t e = number.find_first_of("eE");
        const bool tiny =
            e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        v = std::numeric_limits<double>::infinity();
    const float f = static_cast<float>(v);
    return negative ? -f : f;
}

std::string_view blanksTrimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool withoutBlanksAndPlus(std::string_view& text) {
    text = blanksTrimmed(text);
    if (text.empty() || text.front() != '+')
        return true;
    text.remove_prefix(1);
    return text.empty() || text.front() != '-';
}
