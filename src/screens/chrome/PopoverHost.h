#pragma once

#include <functional>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The views' way to ask the shell for a new panel height, without the screens
// depending on the shell. The shell installs the handler at start-up; until
// then (and in tests) requests only update contentHeight.
class PopoverHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentHeightChanged)

public:
    using Handler = std::function<void(double height, bool immediate)>;

    [[nodiscard]] static PopoverHost* instance();
    static PopoverHost* create(QQmlEngine*, QJSEngine*);

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Asks for the panel height; the shell clamps it to the screen.
    Q_INVOKABLE void animatePopoverHeight(double height, bool immediate);

    [[nodiscard]] double contentHeight() const { return m_contentHeight; }
    // Called by the shell whenever the panel's content height really changes.
    void setContentHeight(double height);

signals:
    void contentHeightChanged();

private:
    explicit PopoverHost(QObject* parent = nullptr) : QObject(parent) {}

    Handler m_handler;
    double m_contentHeight = 440;
};
