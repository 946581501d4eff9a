#pragma once

#include "form/TimerSwitch.h"

#include <QObject>
#include <QTimer>

// The 10 ms tick source behind the animation timer's enabled switch.
class AnimationTimer : public QObject, public form::TimerSwitch {
    Q_OBJECT
    Q_PROPERTY(int interval READ Interval CONSTANT)
public:
    explicit AnimationTimer(QObject* parent = nullptr);

    int Interval() const { return m_timer.interval(); }
    bool IsTicking() const { return m_timer.isActive(); }

    // Lets tests see how the program copes when the system has no timer left.
    void SimulateTimerShortage(bool shortage) { m_timerShortage = shortage; }

signals:
    void Tick();

protected:
    void StartTicks() override;
    void StopTicks() override;

private:
    QTimer m_timer;
    bool m_timerShortage = false;
};
