#include "fields/ReadBounded.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct Case {
    std::u16string Text;
    std::int32_t Lo;
    std::int32_t Hi;
    std::int32_t Expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << '"';
    for (char16_t unit : c.Text)
        *os << (unit < 0x80 ? static_cast<char>(unit) : '?');
    *os << "\" in [" << c.Lo << ", " << c.Hi << "]";
}

class ReadBoundedTest : public testing::TestWithParam<Case> {};

TEST_P(ReadBoundedTest, ReadsAndClamps)
{
    const Case& c = GetParam();
    EXPECT_EQ(ReadBounded(c.Text, c.Lo, c.Hi), c.Expected);
}

constexpr std::int32_t Min = INT32_MIN;
constexpr std::int32_t Max = INT32_MAX;

INSTANTIATE_TEST_SUITE_P(Texts, ReadBoundedTest, testing::Values(
    // Plain numbers and the clamp, bounds themselves unchanged.
    Case{u"25", 10, 60, 25}, Case{u"10", 10, 60, 10}, Case{u"60", 10, 60, 60},
    Case{u"5", 10, 60, 10}, Case{u"99", 1, 50, 50}, Case{u"+7", Min, Max, 7},
    Case{u"007", Min, Max, 7},
    // Nothing readable gives 0, before the clamp.
    Case{u"", Min, Max, 0}, Case{u"   ", Min, Max, 0}, Case{u"-", Min, Max, 0},
    Case{u"+", Min, Max, 0}, Case{u"$", Min, Max, 0}, Case{u"0x", Min, Max, 0},
    Case{u"abc", Min, Max, 0}, Case{u"", 1, 50, 1},
    // Only spaces are skipped; a tab is a character that does not fit.
    Case{u"   42", Min, Max, 42}, Case{u"\t42", Min, Max, 0},
    Case{u"         -42", Min, Max, -42}, Case{u"        \t42", Min, Max, 0},
    Case{u"       x2A", Min, Max, 42}, Case{u"                ", Min, Max, 0},
    // Reading stops at the first misfit and keeps what it has.
    Case{u"12a", Min, Max, 12}, Case{u"7 ", Min, Max, 7}, Case{u"1.5", Min, Max, 1},
    Case{u"4\u00e4", Min, Max, 4}, Case{u"\uff15", Min, Max, 0}, Case{u"+-5", Min, Max, 0},
    // The minus sign counts only when the reading ran to the end.
    Case{u"-5", Min, Max, -5}, Case{u"-5a", Min, Max, 5}, Case{u"-5 ", Min, Max, 5},
    Case{u" -12", Min, Max, -12}, Case{u"-5", 1, 50, 1},
    // Hexadecimal after any of its prefixes, digits in either case; no sign before one.
    Case{u"$1F", Min, Max, 31}, Case{u"x1f", Min, Max, 31}, Case{u"X10", Min, Max, 16},
    Case{u"0x10", Min, Max, 16}, Case{u"0XaB", Min, Max, 171}, Case{u"$fg", Min, Max, 15},
    Case{u"-$10", Min, Max, 0}, Case{u"+0x10", Min, Max, 0}, Case{u"0$10", Min, Max, 0},
    // 32-bit limits: growth stops past 214748364 (decimal) or 0x0FFFFFFF (hex); the top
    // bit makes a value negative and the minus sign negates in 32 bits.
    Case{u"2147483647", Min, Max, Max}, Case{u"2147483648", Min, Max, Min},
    Case{u"4294967295", Min, Max, 429496729}, Case{u"2147483649", Min, Max, Min + 1},
    Case{u"9999999999", Min, Max, 999999999},
    Case{u"21474836479", Min, Max, Max}, Case{u"-2147483648", Min, Max, Min},
    Case{u"-2147483649", Min, Max, Max}, Case{u"-4294967295", Min, Max, 429496729}, Case{u"-99999999999", 1, 50, 50},
    Case{u"-99999999999", Min, Max, 999999999},
    Case{u"$FFFFFFFF", Min, Max, -1}, Case{u"$FFFFFFFFF", Min, Max, -1},
    Case{u"$80000000", Min, Max, Min}, Case{u"$10000000", Min, Max, 0x10000000},
    Case{u"$FFFFFFFF", 3, 16, 3}, Case{u"2147483648", 10, 60, 10}));

TEST(ReadBoundedLongText, MillionSpacesBeforeADigit)
{
    const std::u16string text = std::u16string(1'000'000, u' ') + u"5";
    EXPECT_EQ(ReadBounded(text, 10, 60), 10);
    EXPECT_EQ(ReadBounded(text, 1, 50), 5);
}

TEST(ReadBoundedLongText, ReadsOnlyTheViewNotPastIt)
{
    const std::u16string text = u"12345";
    EXPECT_EQ(ReadBounded(std::u16string_view(text).substr(0, 2), Min, Max), 12);
    EXPECT_EQ(ReadBounded(std::u16string_view(u"-3x").substr(0, 2), Min, Max), -3);
}

} // namespace
