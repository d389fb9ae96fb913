#include "FocusKeeper.h"

#include <QTimer>

FocusKeeper::FocusKeeper(QObject* parent) : QObject(parent) {}

void FocusKeeper::setScope(QQuickItem* scope)
{
    if (m_scope == scope) {
        return;
    }
    disconnect(m_windowConnection);
    m_scope = scope;
    watchWindow(scope ? scope->window() : nullptr);
    if (m_scope) {
        m_windowConnection =
            connect(m_scope, &QQuickItem::windowChanged, this, &FocusKeeper::watchWindow);
    }
    emit scopeChanged();
}

void FocusKeeper::setScreen(QQuickItem* screen)
{
    if (m_screen == screen) {
        return;
    }
    m_screen = screen;
    emit screenChanged();
    // A screen that comes in with nothing focused gets its first control.
    scheduleRestore();
}

void FocusKeeper::watchWindow(QQuickWindow* window)
{
    if (m_window == window) {
        return;
    }
    disconnect(m_focusConnection);
    m_window = window;
    if (m_window) {
        m_focusConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
                                    &FocusKeeper::scheduleRestore);
    }
}

void FocusKeeper::scheduleRestore()
{
    // After the event that moved the focus: a pop-up closing, or a control
    // handing the focus on, settles first.
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        restore();
    });
}

QQuickItem* FocusKeeper::firstControl() const
{
    QQuickItem* next = m_screen ? m_screen->nextItemInFocusChain(true) : nullptr;
    return next && next != m_screen && m_screen->isAncestorOf(next) ? next : nullptr;
}

bool FocusKeeper::focusIsLost(const QQuickWindow& window) const
{
    QQuickItem* focused = window.activeFocusItem();
    if (!focused) {
        return true;
    }
    if (m_screen && m_screen->isAncestorOf(focused)) {
        return false; // a control of the screen has it
    }
    if (focused == m_screen) {
        // The screen itself holds the keys for none of its controls.
        return firstControl() != nullptr;
    }
    // The content item, the root view or an item between it and the screen;
    // anything else is a pop-up's own.
    return focused == window.contentItem() || focused == m_scope ||
           (m_scope && m_scope->isAncestorOf(focused));
}

void FocusKeeper::restore()
{
    if (!m_window || !m_screen || !m_window->isVisible() || !focusIsLost(*m_window)) {
        return;
    }
    // Through the scopes down to the screen's own focus item, if it has one.
    m_screen->forceActiveFocus(Qt::OtherFocusReason);
    if (m_window->activeFocusItem() != m_screen) {
        return;
    }
    if (QQuickItem* first = firstControl()) {
        first->forceActiveFocus(Qt::OtherFocusReason);
    }
}
