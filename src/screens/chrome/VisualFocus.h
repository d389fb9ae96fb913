#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Whether an item's focus should be drawn: only while it has the active
// focus and the keyboard was the last thing used in its window (Tab,
// Shift+Tab, Enter on a menu...), or has since moved around inside it (the
// arrow keys of a list). Focus that follows a click, or that the app gives
// before any key was pressed, stays undrawn, so pointer users see no ring.
// Focus inside the item counts too: a list is focused through its rows.
// It only watches the window's input; it takes no events. Focus that the
// keyboard brings also scrolls the item into view.
class VisualFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit VisualFocus(QObject* parent = nullptr);

    [[nodiscard]] QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    [[nodiscard]] bool shown() const { return m_shown; }

    // Whether pressing this key on a focused item is keyboard navigation
    // (which turns the ring on); typed text and modifiers alone are not.
    [[nodiscard]] static bool isNavigationKey(int key);
    // Scrolls the nearest scrolling view around `item` just far enough to
    // show it whole: Tab must not land on a control out of sight.
    static void reveal(QQuickItem* item);

signals:
    void targetChanged();
    void shownChanged();
    // The keyboard has just brought the focus to the target.
    void keyboardEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);
    void onActiveFocusChanged();
    void setShown(bool shown);

    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_windowConnection;
    // Whether the window's last input was a key rather than the pointer.
    bool m_keyboardLast = false;
    bool m_shown = false;
};
