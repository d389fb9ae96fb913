/*
 * Chooses open or close from the caller's timestamps and the last recorded close.
 */
#include "PanelToggle.h"

PanelToggle::Action PanelToggle::toggle(bool panelShown, qint64 nowMs)
{
    if (!panelShown && nowMs - m_lastCloseMs >= m_windowMs) {
        return Action::open;
    }
    m_lastCloseMs = kDistantPast;
    // Keeps the close that follows from starting the window.
    m_closingByToggle = panelShown;
    return Action::close;
}

void PanelToggle::panelClosed(qint64 nowMs)
{
    m_lastCloseMs = m_closingByToggle ? kDistantPast : nowMs;
    m_closingByToggle = false;
}
