#include "windows/WindowTimer.h"

#include "form/FormLayout.h"

#include <stdexcept>
#include <string>

namespace windows {

WindowTimer::WindowTimer(HWND window, UINT_PTR id)
    : m_window(window)
    , m_id(id)
{
}

void WindowTimer::StartTicks()
{
    // Setting a window's timer again under its id starts it afresh.
    if (SetTimer(m_window, m_id, form::TimerIntervalMs, nullptr) == 0)
        throw std::runtime_error(std::string(form::NotEnoughTimersMessage));
}

void WindowTimer::StopTicks()
{
    // Also takes ticks already queued out of the message queue.
    KillTimer(m_window, m_id);
}

} // namespace windows
