/*
 * Runs a repeating Qt timer whose timeouts come out as Tick, and turns a failed start into an
 * exception.
 */
#include "app/AnimationTimer.h"

#include "form/FormLayout.h"

#include <stdexcept>
#include <string>

AnimationTimer::AnimationTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(form::TimerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationTimer::Tick);
}

void AnimationTimer::StartTicks()
{
    // With the shortage simulated, a stopped timer stays inactive and reaches the throw below.
    if (!m_timerShortage)
        m_timer.start();
    if (!m_timer.isActive())
        throw std::runtime_error(std::string(form::NotEnoughTimersMessage));
}

void AnimationTimer::StopTicks()
{
    m_timer.stop();
}
