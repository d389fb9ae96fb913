/*
 * Decides whether a target item should show its focus mark: yes when the focus came by keyboard,
 * no after a click or touch. An event filter on the target's window records the latest kind of
 * input, and focus changes read that record. Focus gained by keyboard also scrolls the item into
 * view and emits a signal.
 */
#include "VisualFocus.h"

#include <algorithm>
#include <QKeyEvent>

VisualFocus::VisualFocus(QObject* parent) : QObject(parent) {}

void VisualFocus::setTarget(QQuickItem* target)
{
    if (m_target == target) {
        return;
    }
    // The old item's signals must go first, or its focus changes would still drive the mark of the
    // new target.
    disconnect(m_focusConnection);
    disconnect(m_windowConnection);
    m_target = target;
    watchWindow(target ? target->window() : nullptr);
    if (m_target) {
        m_focusConnection = connect(m_target, &QQuickItem::activeFocusChanged, this,
                                    &VisualFocus::onActiveFocusChanged);
        m_windowConnection =
            connect(m_target, &QQuickItem::windowChanged, this, &VisualFocus::watchWindow);
    }
    setShown(false);
    emit targetChanged();
}

bool VisualFocus::isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

void VisualFocus::watchWindow(QQuickWindow* window)
{
    // Keeps the input record when the target changes within one window.
    if (m_window == window) {
        return;
    }
    if (m_window) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    m_keyboardLast = false;
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

// The window sees every key and click before its items do, so the flag is
// current when the focus moves in answer to them.
bool VisualFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keyboardLast = true;
        // An item focused by mouse gets its mark once a navigation key is pressed; typing letters
        // does not bring it up.
        if (m_target && m_target->hasActiveFocus() &&
            isNavigationKey(static_cast<QKeyEvent*>(event)->key())) {
            setShown(true);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::Hide: // the next opening starts from the tray icon's click
        m_keyboardLast = false;
        setShown(false);
        break;
    default:
        break;
    }
    // The filter only observes; returning true would keep the event from the window.
    return false;
}

void VisualFocus::onActiveFocusChanged()
{
    const bool byKeyboard = m_target && m_target->hasActiveFocus() && m_keyboardLast;
    setShown(byKeyboard);
    if (byKeyboard) {
        reveal(m_target);
        emit keyboardEntered();
    }
}

// Through the flickable's properties: its class is private to Qt Quick.
void VisualFocus::reveal(QQuickItem* item)
{
    QQuickItem* view = item->parentItem();
    while (view && !view->inherits("QQuickFlickable")) {
        view = view->parentItem();
    }
    auto* content = view ? qvariant_cast<QQuickItem*>(view->property("contentItem")) : nullptr;
    if (!content) {
        return;
    }
    // Content coordinates are the ones contentY uses, so the box can be compared with the visible
    // range directly.
    const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const double top = view->property("contentY").toDouble();
    const double height = view->height();
    double wanted = top;
    if (box.top() < top) {
        wanted = box.top();
    } else if (box.bottom() > top + height) {
        // Scrolls just far enough: with a view 400 high at 0 and an item from 500 to 540, contentY
        // becomes 140.
        wanted = box.bottom() - height;
    }
    // Content shorter than the view would give a negative limit, and std::clamp needs its upper
    // bound not below the lower one.
    const double last = std::max(0.0, view->property("contentHeight").toDouble() - height);
    view->setProperty("contentY", std::clamp(wanted, 0.0, last));
}

void VisualFocus::setShown(bool shown)
{
    if (m_shown == shown) {
        return;
    }
    m_shown = shown;
    emit shownChanged();
}
