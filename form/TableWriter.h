#pragma once

#include "fields/FieldRanges.h"

#include <array>
#include <string_view>

// The layout table as nested objects of named values, for the readers that are not C++: the
// form-table JSON and the page's JavaScript object have the same keys because both are written
// from here.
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

// The window's values, the shared captions and names, and every control in table order.
void WriteTable(TableWriter& writer);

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
