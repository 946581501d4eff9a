/*
 * Only a changed state touches the ticks; StopTicks runs before StartTicks too.
 */
#include "form/TimerSwitch.h"

namespace form {

void TimerSwitch::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    StopTicks();
    if (enabled)
        StartTicks();
}

} // namespace form
