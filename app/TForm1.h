#pragma once

#include "form/Form.h"

#include <QWidget>

class AnimationTimer;
class PaintBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

namespace form {
struct Control;
}

// The main window: the shared form's controls as Qt widgets. It passes their signals and keys
// on to the form as its events, with the controls' readings, and applies what changed.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Filled in by the constructor and owned by Qt's parent tree, so callers must not delete them.
    QWidget* Panel1 = nullptr;
    PaintBox* PaintBox1 = nullptr;
    UpDown* UpDown1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    UpDown* UpDown2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2 = nullptr;
    UpDown* UpDown3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    AnimationTimer* Timer1 = nullptr;
    QPushButton* Button2 = nullptr;

public slots:
    void PaintBox1Paint();
    void Button1Click();
    void Timer1Timer();
    void FormCreate();
    void Edit3Change();
    void Button2Click();

protected:
    // Sees the events of each tab stop before the control does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Readings;

    void BuildWindow();
    QWidget* Make(const form::Control& control, QWidget* parent);
    void BuildControl(const form::Control& control);
    void TakeNamedControls();
    void SetUpFocusAndKeys();
    void ConnectEvents();
    template <typename Sender, typename Signal>
    void Connect(Sender* sender, Signal signal, std::string_view part, form::Event event);
    void Dispatch(std::string_view part, form::Event event);
    void Apply(const form::Changes& changes);

    // The drawing area's image lies over this form's frame pixels without copying them, so the
    // form must live as long as the area paints.
    form::Form m_form;
};
