#pragma once

#include "SpringCurve.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariantAnimation>

// The horizontal slide of a newly entered screen: the offset jumps to the
// start value and springs back to 0 with the app's screen-transition spring
// (response 0.5 s, damping fraction 0.85). With reduced motion the offset
// stays at 0. A new start() while sliding starts over from the new value.
class ScreenSlide : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int duration READ duration CONSTANT)

public:
    explicit ScreenSlide(QObject* parent = nullptr);

    // The shared screen-transition spring and the slide's length in ms,
    // long enough that the last step is below half a point on a 400-point move.
    [[nodiscard]] static const SpringCurve& screenTransition();
    [[nodiscard]] static int durationMs();
    // The easing used by the slide: 0 to 1 over the duration, the spring's progress.
    [[nodiscard]] static double easedProgress(double unit);

    // Whether to spare the user motion: KESTRUM_REDUCE_MOTION when set ("0"
    // keeps motion, anything else stops it), else the desktop's own setting.
    [[nodiscard]] static bool reduceMotion();
    // What the desktop asks for, as the shell read it at start-up.
    static void setDesktopReducesMotion(bool reduce);

    [[nodiscard]] double offset() const { return m_offset; }
    [[nodiscard]] bool running() const;
    [[nodiscard]] int duration() const { return durationMs(); }

    Q_INVOKABLE void start(double from);

signals:
    void offsetChanged();
    void runningChanged();

private:
    void setOffset(double offset);

    QVariantAnimation m_animation;
    double m_offset = 0;
};
