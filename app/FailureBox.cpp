#include "FailureReport.h"

#include "ApplicationIdentity.h"

#include <QMessageBox>

QString FailureMessageText(const QString& what)
{
    if (!what.isEmpty() && what.back() > u'.')
        return what + u'.';
    return what;
}

void ShowFailure(QWidget* parent, const std::exception& failure)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                    FailureMessageText(QString::fromUtf8(failure.what())), QMessageBox::Ok, parent);
    box.exec();
}
