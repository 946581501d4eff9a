#pragma once

#include <string_view>

// The animation timer's enabled switch, which is the animation's running state. The switch
// holds even when the toolkit could not start its ticks: the animation then counts as
// running, yet no tick arrives, and the next switch stops it as usual.
namespace form {

class TimerSwitch {
public:
    virtual ~TimerSwitch() = default;

    bool IsEnabled() const { return m_enabled; }

    // Enabling starts the ticks afresh, one interval from now; it throws what StartTicks throws.
    void SetEnabled(bool enabled);

protected:
    // A front end's own tick source; StartTicks throws when no timer can be had.
    virtual void StartTicks() = 0;
    virtual void StopTicks() = 0;

private:
    bool m_enabled = false;
};

// What a failed start of the ticks reports.
inline constexpr std::string_view NotEnoughTimersMessage = "Not enough timers available";

} // namespace form
