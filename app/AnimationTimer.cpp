#include "AnimationTimer.h"

#include <stdexcept>

AnimationTimer::AnimationTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationTimer::Tick);
}

void AnimationTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_timer.stop();
    if (!enabled)
        return;
    if (!m_timerShortage)
        m_timer.start();
    if (!m_timer.isActive())
        throw std::runtime_error("Not enough timers available");
}
