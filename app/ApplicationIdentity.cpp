#include "app/ApplicationIdentity.h"

#include "form/ApplicationTitle.h"

#include <QApplication>
#include <QIcon>

void ApplyApplicationIdentity(QApplication& application)
{
    // The X11 window class is taken from the application name, so it matches the desktop entry;
    // Wayland compositors find the entry by its file name instead.
    application.setApplicationName(QString::fromUtf8(form::ApplicationTitle));
    application.setDesktopFileName(QStringLiteral(KANTROLLBAHN_APP_ID));
    application.setWindowIcon(QIcon(QStringLiteral(":/kantrollbahn.png")));
}
