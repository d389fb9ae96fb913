#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Keeps the keyboard on a control of the shown screen. A pop-up that closes
// hands the focus back to the window's content item, whose focus chain it
// broke by taking the focus; a control that had it may be gone (a deleted
// row, a screen replaced by a menu entry); a screen may come in, or the
// panel reopen, with nothing focused. Then keys reach nothing, Tab starts
// over and Escape closes the panel instead of going back one screen.
// Whenever the window's focus lands outside `screen` (on the content item,
// `scope` or an item between them), or on no item at all, the screen's own
// focus item takes it again, or else its first control. Focus in a pop-up
// is left alone.
class FocusKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The root of the panel's views, and the screen shown in it.
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(QQuickItem* screen READ screen WRITE setScreen NOTIFY screenChanged)

public:
    explicit FocusKeeper(QObject* parent = nullptr);

    [[nodiscard]] QQuickItem* scope() const { return m_scope; }
    void setScope(QQuickItem* scope);
    [[nodiscard]] QQuickItem* screen() const { return m_screen; }
    void setScreen(QQuickItem* screen);

    // Puts the focus back on the screen now if it is lost.
    Q_INVOKABLE void restore();

signals:
    void scopeChanged();
    void screenChanged();

private:
    void watchWindow(QQuickWindow* window);
    void scheduleRestore();
    [[nodiscard]] bool focusIsLost(const QQuickWindow& window) const;
    [[nodiscard]] QQuickItem* firstControl() const;

    QPointer<QQuickItem> m_scope;
    QPointer<QQuickItem> m_screen;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_windowConnection;
    bool m_scheduled = false;
};
