#include "ApplicationIdentity.h"

#include <QApplication>
#include <QIcon>

QString ApplicationTitle()
{
    return QStringLiteral("Kantrollbahn");
}

void ApplyApplicationIdentity(QApplication& application)
{
    // The X11 window class is taken from the application name, so it matches the desktop entry;
    // Wayland compositors find the entry by its file name instead.
    application.setApplicationName(ApplicationTitle());
    application.setDesktopFileName(QStringLiteral(KANTROLLBAHN_APP_ID));
    application.setWindowIcon(QIcon(QStringLiteral(":/kantrollbahn.png")));
}
