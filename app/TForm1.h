#pragma once

#include "Frame.h"

#include <QWidget>

class AnimationTimer;
class PaintBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

// The main window: the drawing area above a panel with the size, corner count and speed
// fields, the corner path check box, the start/stop button and the reset button.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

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

    double CurrentSpeed() const { return Speed; }

public slots:
    // Draws the frame for the fields, the check box and the cart position over the one before,
    // and shows what changed.
    void PaintBox1Paint();
    void Button1Click();
    void Timer1Timer();
    void FormCreate();
    void Edit3Change();
    void Button2Click();

private:
    void BuildWindow();
    void BuildPanel();
    QLineEdit* MakeField(int startValue, int left);
    QLabel* MakeLabel(const QString& text, QLineEdit* buddy, int left);
    UpDown* MakeUpDown(QLineEdit* field, int minimum, int maximum, const QString& name);
    QPushButton* MakeButton(const QString& text, int left);
    void SetTabOrder();
    void WireHandlers();
    template <typename Sender, typename Signal>
    void Wire(Sender* sender, Signal signal, void (TForm1::*handler)());

    // Pixels per tick, read from the speed field.
    double Speed = 0.0;
    // What the next redraw can reuse of the frame the drawing area keeps.
    scene::FrameStore KeptFrame;
};
