#pragma once

#include <string>
#include <string_view>

namespace form {

// A failure's text as the message box shows it: a full stop is appended when the last
// character sorts after one. The comparison is bytewise, and every byte of a non-ASCII
// character in UTF-8 sorts after '.', so such an ending gets one too.
std::string FailureText(std::string_view what);

} // namespace form
