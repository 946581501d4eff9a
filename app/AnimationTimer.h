#pragma once

#include <QObject>
#include <QTimer>

// A 10 ms tick source with an enabled switch of its own. The switch holds even when no
// system timer could be had: the animation then counts as running, yet no tick arrives.
class AnimationTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int interval READ Interval CONSTANT)
public:
    static constexpr int IntervalMs = 10;

    explicit AnimationTimer(QObject* parent = nullptr);

    int Interval() const { return m_timer.interval(); }
    bool IsEnabled() const { return m_enabled; }
    bool IsTicking() const { return m_timer.isActive(); }

    // Enabling starts the ticks afresh, one interval from now; throws when no timer is free.
    void SetEnabled(bool enabled);

    // Lets tests see how the program copes when the system has no timer left.
    void SimulateTimerShortage(bool shortage) { m_timerShortage = shortage; }

signals:
    void Tick();

private:
    QTimer m_timer;
    bool m_enabled = false;
    bool m_timerShortage = false;
};
