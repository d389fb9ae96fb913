#pragma once

#include <functional>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The views' way to ask the shell for a new panel height, without the screens
// depending on the shell. The shell installs the handler at start-up; until
// then (and in tests) requests only update contentHeight. The shell also says
// here whether the panel is on screen, so views can refresh and take the
// keyboard focus each time it opens.
class PopoverHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double contentHeight READ contentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY panelShownChanged)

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

    [[nodiscard]] bool panelShown() const { return m_panelShown; }
    // Called by the shell whenever the panel shows or hides.
    void setPanelShown(bool shown);

signals:
    void contentHeightChanged();
    void panelShownChanged();

private:
    explicit PopoverHost(QObject* parent = nullptr) : QObject(parent) {}

    Handler m_handler;
    double m_contentHeight = 440;
    bool m_panelShown = false;
};
