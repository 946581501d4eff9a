#pragma once

#include <string_view>

class QWidget;

// Shows a handler's failure, in the words the form gives it (UTF-8), in a modal stop box with
// an OK button, captioned with the program's name.
void ShowFailure(QWidget* parent, std::string_view text);
