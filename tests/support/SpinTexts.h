#pragma once

#include "fields/FieldRanges.h"

#include <string_view>

// What one step of spin buttons does to their field's text, for texts that are whole numbers
// only in part or only to some readers. The spin buttons step the speed field (1 to 50) and
// stand at 20, its start, before the text is set.
struct SpinTextCase {
    const char* Name;
    std::u16string_view FieldText;
    int Direction;
    std::u16string_view Stepped; // the field's text after the step; empty: left as it was
};

inline constexpr fields::FieldRange SpinTextRange = fields::SpeedValue;

inline constexpr SpinTextCase SpinTextCases[] = {
    {"plain number", u"7", +1, u"8"},
    {"plus sign", u"+7", +1, u"8"},
    {"minus sign below the range", u"-7", +1, u"21"},
    {"leading zeros", u"007", -1, u"6"},
    {"leading tab", u"\t7", +1, u"8"},
    {"spaces around", u" 7  ", +1, u"8"},
    {"trailing line feed", u"7\n", +1, u"8"},
    {"other ASCII white space", u"\v\f\r7\r", +1, u"8"},
    {"no-break space", u"\u00A07", +1, u"21"},
    {"ideographic space", u"\u30007", +1, u"21"},
    {"space inside", u"1 2", +1, u"21"},
    {"empty", u"", +1, u"21"},
    {"spaces only", u"   ", -1, u"19"},
    {"sign alone", u"+", +1, u"21"},
    {"two signs", u"+-7", +1, u"21"},
    {"trailing letter", u"7a", +1, u"21"},
    {"hexadecimal prefix", u"0x7", +1, u"21"},
    {"dollar prefix", u"$7", +1, u"21"},
    {"group separator", u"1,0", +1, u"21"},
    {"decimal point", u"7.0", +1, u"21"},
    {"exponent", u"1e1", +1, u"21"},
    {"full-width digit", u"\uFF17", +1, u"21"},
    {"Arabic-Indic digit", u"\u0667", +1, u"21"},
    {"largest int", u"2147483647", -1, u"19"},
    {"beyond int", u"2147483648", -1, u"19"},
    {"beyond int, negative", u"-2147483649", -1, u"19"},
    {"top of the range, up", u"50", +1, u""},
    {"bottom of the range, down", u"1", -1, u""},
    {"top of the range with a sign, up", u"+50", +1, u""},
    {"bottom of the range, up", u"1", +1, u"2"},
};
