#include "PanelToggle.h"

PanelToggle::Action PanelToggle::toggle(bool panelShown, qint64 nowMs)
{
    if (!panelShown && nowMs - m_lastCloseMs >= m_windowMs) {
        return Action::open;
    }
    m_lastCloseMs = kDistantPast;
    return Action::close;
}
