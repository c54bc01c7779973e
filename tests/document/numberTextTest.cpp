// Numbers typed into the editor's fields, read one way by every form that takes them.

#include "document/numberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

TEST(numberText, fieldsReadAWholeNumberWithBlanksAndAPlusAndNothingElse) {
    struct row {
        const char* text;
        std::optional<int16_t> whole;
        std::optional<long long> leading;
    };
    const row rows[] = {
        {" \t+12 ", 12, 12},
        {"-5", -5, -5},
        {"12abc", std::nullopt, 12},
        {"", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"+-3", std::nullopt, std::nullopt},
        {"32767", 32767, 32767},
        {"32768", std::nullopt, 32768}, // beyond the field's width: no 16-bit number
        {"1 2", std::nullopt, 1},
    };
    for (const row& r : rows) {
        EXPECT_EQ(wholeNumberText<int16_t>(r.text), r.whole) << '"' << r.text << '"';
        EXPECT_EQ(leadingNumberText<long long>(r.text), r.leading) << '"' << r.text << '"';
    }
    EXPECT_EQ(wholeNumberText<float>(" 0.5\t"), 0.5f);
    EXPECT_EQ(blanksTrimmed(" \t a b\t "), "a b");
}
