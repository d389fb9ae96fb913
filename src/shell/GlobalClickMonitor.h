#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

// Reports every mouse-button press on the whole X11 display while it is
// running, in any application, without grabbing the pointer (XInput 2 raw
// events on the root window). The panel uses it to close on clicks that move
// no focus, such as a click on a dock or on the tray bar. Elsewhere than on
// X11 it reports nothing; the panel then relies on losing the focus.
class GlobalClickMonitor : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit GlobalClickMonitor(QObject* parent = nullptr);
    ~GlobalClickMonitor() override;

    // Whether this display can report presses at all.
    [[nodiscard]] bool available() const { return m_opcode != 0; }
    [[nodiscard]] bool running() const { return m_running; }

    void start();
    void stop();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void pressed();

private:
    void select(bool on);

    quint8 m_opcode = 0;
    bool m_running = false;
};
