#pragma once

#include <limits>
#include <QtGlobal>

// The click-through rule of the tray icon. A click on the icon while the
// panel is open first takes the focus from the panel, which closes it, and
// only then reaches the icon; without this rule that click would open the
// panel again at once. A toggle that arrives within `window` ms of a close
// therefore keeps the panel closed, and forgets that close so the next
// toggle opens it. The close a toggle makes itself is not such a close, so a
// quick second click on the icon reopens the panel.
class PanelToggle
{
public:
    explicit PanelToggle(qint64 windowMs) : m_windowMs(windowMs) {}

    enum class Action { open, close };

    // What a click on the icon does now.
    [[nodiscard]] Action toggle(bool panelShown, qint64 nowMs);
    // Every close of the panel, whatever its cause.
    void panelClosed(qint64 nowMs);

    [[nodiscard]] qint64 windowMs() const { return m_windowMs; }

private:
    static constexpr qint64 kDistantPast = std::numeric_limits<qint64>::min() / 2;

    qint64 m_windowMs;
    qint64 m_lastCloseMs = kDistantPast;
    bool m_closingByToggle = false;
};
