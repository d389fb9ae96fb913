/*
 * Runs a value animation from a start offset to 0, shaped by a damped spring instead of a stock
 * easing curve. The spring's settling time sets the duration, and the easing turns the animation's
 * 0 to 1 progress back into seconds on the same spring. Each tick goes through setOffset, which
 * notifies QML only of real changes.
 */
#include "ScreenSlide.h"

#include <atomic>
#include <cmath>
#include <QEasingCurve>

namespace {

constexpr double kTravel = 400.0;
constexpr double kHalfPoint = 0.5;

// QEasingCurve takes a plain function pointer here, so this wrapper carries no state.
qreal springEasing(qreal unit)
{
    return ScreenSlide::easedProgress(unit);
}

} // namespace

ScreenSlide::ScreenSlide(QObject* parent) : QObject(parent)
{
    QEasingCurve curve;
    curve.setCustomType(&springEasing);
    m_animation.setEasingCurve(curve);
    m_animation.setDuration(durationMs());
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
    connect(&m_animation, &QAbstractAnimation::stateChanged, this, &ScreenSlide::runningChanged);
}

const SpringCurve& ScreenSlide::screenTransition()
{
    static const SpringCurve spring(0.5, 0.85);
    return spring;
}

int ScreenSlide::durationMs()
{
    // The tolerance is 0.5 / 400 = 0.00125, which this spring's envelope reaches after about
    // 0.6858 s, rounded up to 686 ms.
    static const int duration =
        int(std::ceil(screenTransition().settlingTime(kHalfPoint / kTravel) * 1000.0));
    return duration;
}

double ScreenSlide::easedProgress(double unit)
{
    if (unit >= 1.0) {
        return 1.0; // snap the last sub-half-point of travel
    }
    return screenTransition().progress(unit * durationMs() / 1000.0);
}

namespace {

std::atomic<bool> desktopReducesMotion{false};

} // namespace

bool ScreenSlide::reduceMotion()
{
    const QByteArray value = qgetenv("KESTRUM_REDUCE_MOTION");
    if (!value.isEmpty()) {
        return value != "0";
    }
    return desktopReducesMotion.load(std::memory_order_relaxed);
}

void ScreenSlide::setDesktopReducesMotion(bool reduce)
{
    desktopReducesMotion.store(reduce, std::memory_order_relaxed);
}

bool ScreenSlide::running() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

void ScreenSlide::start(double from)
{
    // Stopping comes before the reduced-motion check, so a slide already under way cannot move the
    // offset again after it is set to 0.
    m_animation.stop();
    if (reduceMotion()) {
        setOffset(0);
        return;
    }
    setOffset(from);
    m_animation.setStartValue(from);
    m_animation.setEndValue(0.0);
    m_animation.start();
}

void ScreenSlide::setOffset(double offset)
{
    if (m_offset != offset) {
        m_offset = offset;
        emit offsetChanged();
    }
}
