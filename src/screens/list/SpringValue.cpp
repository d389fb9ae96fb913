/*
 * Drives a value towards its target by running a plain 0-to-1 animation as a clock and asking the
 * spring curve how far the move has got at each tick. setTarget() records where the move starts
 * and how long it lasts; every change of the value then goes through setValue(), which signals
 * only real changes.
 */
#include "SpringValue.h"

#include "ScreenSlide.h"

#include <algorithm>
#include <cmath>

namespace {

// Settled once the remaining swing is below a thousandth of the move.
constexpr double kTolerance = 0.001;

} // namespace

SpringValue::SpringValue(QObject* parent) : QObject(parent)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& unit) {
        // Turns the animation's fraction back into seconds for the curve: at 0.5 of an 800 ms run
        // this gives 0.4.
        const double seconds = unit.toDouble() * m_animation.duration() / 1000.0;
        setValue(m_from + (m_target - m_from) * m_curve.progress(seconds));
    });
    // The curve is only within the tolerance when time runs out, so the end lands on the exact
    // target.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] { setValue(m_target); });
}

void SpringValue::setTarget(double target)
{
    if (m_hasTarget && m_target == target) {
        return;
    }
    m_target = target;
    emit targetChanged();
    m_animation.stop();
    if (!m_hasTarget || ScreenSlide::reduceMotion()) {
        m_hasTarget = true;
        setValue(target);
        return;
    }
    // A target set in mid-move starts from the value reached so far, so nothing jumps.
    m_from = m_value;
    m_animation.setDuration(std::max(1, int(std::lround(m_curve.settlingTime(kTolerance) * 1000))));
    m_animation.start();
}

void SpringValue::setResponse(double response)
{
    // The comparison with zero also turns away NaN.
    if (response > 0 && response != m_curve.response()) {
        m_curve = SpringCurve(response, m_curve.dampingFraction());
        emit curveChanged();
    }
}

void SpringValue::setDampingFraction(double fraction)
{
    if (fraction > 0 && fraction != m_curve.dampingFraction()) {
        m_curve = SpringCurve(m_curve.response(), fraction);
        emit curveChanged();
    }
}

void SpringValue::setValue(double value)
{
    if (m_value != value) {
        m_value = value;
        emit valueChanged();
    }
}
