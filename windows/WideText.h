#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// Windows takes text as UTF-16 in wchar_t, which is 16 bits wide there; the form's table
// holds UTF-8 and its readers take char16_t.
namespace windows {

std::wstring Wide(std::string_view utf8);

std::string Utf8(std::wstring_view text);

std::u16string_view View(const std::wstring& text);

// A window's whole text, however long.
std::wstring WindowText(HWND window);

} // namespace windows
