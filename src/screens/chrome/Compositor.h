#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Whether a compositing manager runs, so that a translucent window really
// shows what lies behind it. Wayland always composites; on X11 a compositor
// owns the _NET_WM_CM_S<screen> selection; anything else (offscreen, no
// display) counts as not compositing.
class Compositor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active CONSTANT)

public:
    explicit Compositor(QObject* parent = nullptr);

    [[nodiscard]] static bool isActive();
    [[nodiscard]] bool active() const { return m_active; }

private:
    bool m_active;
};
