#pragma once

#include "fields/FieldRanges.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// The layout table as nested objects of named values, for the readers that are not C++: the
// form-table JSON and the page's JavaScript object have the same keys because both are written
// from here. The page's facts and its style sheet's rules for the form come from here too.
namespace form {

// Receives the table. Members of an object come with their key; the elements of an array with
// an empty one.
class TableWriter {
public:
    virtual ~TableWriter() = default;

    virtual void Text(std::string_view key, std::string_view utf8) = 0;
    virtual void Number(std::string_view key, int value) = 0;
    virtual void BeginObject(std::string_view key) = 0;
    virtual void EndObject() = 0;
    virtual void BeginArray(std::string_view key) = 0;
    virtual void EndArray() = 0;
};

// The window's values, the shared captions and names, every control in table order, and the
// focus order's names and where the focus starts, as Focus.h gives them.
void WriteTable(TableWriter& writer);

// A colour 0xBBGGRR as CSS writes it: #rrggbb.
std::string CssColor(std::uint32_t bgr);

// What the files the build makes around the page take from the table, one "key=value" a line:
// "title", the window's caption, which the page carries before any script runs, and
// "panelColor", the panel's colour as CSS writes it, the installed app's background.
void WritePageFacts(std::ostream& out);

// The style sheet's rules for the form, which the page has before any script runs. #Form1 and
// each control's box, which carries the control's name as its data-control attribute, have their
// place as --left, --top, --width and --height (a label's size auto: its text gives it), for the
// layout at the form's width to apply. #Form1 also has the drawing area's proportion as
// --paint-box-aspect-ratio, for every layout; the window's and the panel's boxes their colours,
// and each box with a font of its own that font.
void WriteStyleSheet(std::ostream& out);

// The keys a spin buttons' range is written with, for the readers that hand it back.
struct RangeMember {
    const char* Key;
    std::int32_t fields::FieldRange::*Member;
};
inline constexpr std::array RangeMembers{
    RangeMember{"min", &fields::FieldRange::Min},
    RangeMember{"max", &fields::FieldRange::Max},
    RangeMember{"start", &fields::FieldRange::Start},
};

} // namespace form
