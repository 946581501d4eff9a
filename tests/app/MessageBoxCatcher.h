#pragma once

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QTimer>

// What a message box showed before the test closed it.
struct ShownMessage {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
};

// Closes every message box that opens while it lives and keeps what each showed, so a box
// that should not have come up fails the test instead of blocking it in its modal loop.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher() { qApp->installEventFilter(this); }

    const QList<ShownMessage>& Shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            m_shown.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            // The box is shown just before its modal loop starts; the loop runs this.
            QTimer::singleShot(0, box, [box] { box->reject(); });
        }
        return false;
    }

private:
    QList<ShownMessage> m_shown;
};
