/*
 * Names the program before the form exists, then runs Qt's event loop.
 */
#include "app/ApplicationIdentity.h"
#include "app/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    ApplyApplicationIdentity(application);
    TForm1 form;
    form.show();
    return application.exec();
}
