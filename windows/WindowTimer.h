#pragma once

#include "form/TimerSwitch.h"

#include <windows.h>

namespace windows {

// The animation's ticks as WM_TIMER messages to a window, every form::TimerIntervalMs.
class WindowTimer final : public form::TimerSwitch {
public:
    WindowTimer(HWND window, UINT_PTR id);

    UINT_PTR Id() const { return m_id; }

protected:
    void StartTicks() override;
    void StopTicks() override;

private:
    HWND m_window;
    UINT_PTR m_id;
};

} // namespace windows
