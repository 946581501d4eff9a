#pragma once

#include <QString>

#include <string_view>

// The code units of a Qt string as the toolkit-free readers take them; the view lives as long
// as the string it views.
inline std::u16string_view Utf16View(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}
