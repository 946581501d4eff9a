#pragma once

#include <exception>

class QWidget;

// Shows the failure in a modal stop box with an OK button, captioned with the program's name.
void ShowFailure(QWidget* parent, const std::exception& failure);

// Runs one event handler; a failure skips the rest of it and is shown, and the program goes on.
template <typename Handler>
void RunReportingFailure(QWidget* parent, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowFailure(parent, failure);
    }
}
