#pragma once

#include "form/SpinButtons.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

// Spin buttons bound to an edit field: an up button above a down button. They draw and take
// the clicks; the window steps them for the field's arrow keys. What a step does is the shared
// rule's.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit& field, fields::FieldRange range, QWidget* parent = nullptr);

    int Position() const { return m_rule.Position(); }
    QToolButton* UpButton() const { return m_upButton; }
    QToolButton* DownButton() const { return m_downButton; }

    void Step(int direction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* MakeButton(Qt::ArrowType arrow, int direction, std::string_view accessibleName);

    QLineEdit& m_field;
    form::SpinButtons m_rule;
    QToolButton* m_upButton;
    QToolButton* m_downButton;
};
