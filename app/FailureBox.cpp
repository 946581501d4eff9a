/*
 * Shows a failure text in a message box and returns only once it has been closed.
 */
#include "app/FailureBox.h"

#include "form/ApplicationTitle.h"

#include <QMessageBox>

void ShowFailure(QWidget* parent, std::string_view text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(form::ApplicationTitle), QString::fromUtf8(text),
                    QMessageBox::Ok, parent);
    box.exec();
}
