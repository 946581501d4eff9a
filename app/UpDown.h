#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Spin buttons bound to an edit field: an up button above a down button that step the
// position by one between a minimum and a maximum without wrapping, and write every new
// position into the field. The Up and Down arrow keys in the field step the same way.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit& field, int minimum, int maximum, int position, QWidget* parent = nullptr);

    int Position() const { return m_position; }
    QToolButton* UpButton() const { return m_upButton; }
    QToolButton* DownButton() const { return m_downButton; }

    // Steps from the field's number when it is one within range, else from the last position.
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* MakeButton(Qt::ArrowType arrow, int delta, const QString& accessibleName);
    void TakePositionFromField();

    QLineEdit& m_field;
    int m_minimum;
    int m_maximum;
    int m_position;
    QToolButton* m_upButton;
    QToolButton* m_downButton;
};
