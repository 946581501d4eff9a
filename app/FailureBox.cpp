#include "app/FailureBox.h"

#include "form/ApplicationTitle.h"
#include "form/FailureReport.h"

#include <QMessageBox>

void ShowFailure(QWidget* parent, const std::exception& failure)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(form::ApplicationTitle),
                    QString::fromStdString(form::FailureText(failure.what())), QMessageBox::Ok, parent);
    box.exec();
}
