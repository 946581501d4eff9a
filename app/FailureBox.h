#pragma once

#include <QString>

#include <exception>

class QWidget;

// The failure's text as the message box shows it: a full stop is added when the last
// character sorts after one.
QString FailureMessageText(const QString& what);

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
