#pragma once

class QApplication;

// The name the task bar, the window manager and the desktop entry know the program by.
// No application display name is set: Qt would append it to every window title.
void ApplyApplicationIdentity(QApplication& application);
