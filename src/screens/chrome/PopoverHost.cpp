/*
 * Passes height requests from QML to an installed handler, and keeps the content height and panel
 * visibility that QML binds to. One process-wide instance serves both C++ and QML, so what one
 * side sets the other sees.
 */
#include "PopoverHost.h"

#include <QJSEngine>
#include <QQmlEngine>

PopoverHost* PopoverHost::instance()
{
    static PopoverHost* host = new PopoverHost();
    return host;
}

PopoverHost* PopoverHost::create(QQmlEngine*, QJSEngine*)
{
    PopoverHost* host = instance();
    // The one instance outlives every engine; QML must not delete it.
    QJSEngine::setObjectOwnership(host, QJSEngine::CppOwnership);
    return host;
}

void PopoverHost::animatePopoverHeight(double height, bool immediate)
{
    // Calling an empty std::function throws, so a request without a handler is dropped here.
    if (m_handler) {
        m_handler(height, immediate);
    }
}

void PopoverHost::setContentHeight(double height)
{
    if (m_contentHeight != height) {
        m_contentHeight = height;
        emit contentHeightChanged();
    }
}

void PopoverHost::setPanelShown(bool shown)
{
    if (m_panelShown != shown) {
        m_panelShown = shown;
        emit panelShownChanged();
    }
}
