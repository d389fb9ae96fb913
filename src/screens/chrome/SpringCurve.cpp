#include "SpringCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

SpringCurve::SpringCurve(double response, double dampingFraction)
    : m_response(std::max(response, 1e-6)), m_damping(std::max(dampingFraction, 1e-6)),
      m_omega0(2.0 * std::numbers::pi / m_response)
{
}

double SpringCurve::displacement(double t) const
{
    if (t <= 0) {
        return 1.0;
    }
    const double zeta = m_damping;
    const double w0 = m_omega0;
    if (zeta < 1.0) {
        const double wd = w0 * std::sqrt(1.0 - zeta * zeta);
        return std::exp(-zeta * w0 * t) * (std::cos(wd * t) + (zeta * w0 / wd) * std::sin(wd * t));
    }
    if (zeta == 1.0) {
        return std::exp(-w0 * t) * (1.0 + w0 * t);
    }
    // Over-damped: the sum of two decaying exponentials with zero start velocity.
    const double root = w0 * std::sqrt(zeta * zeta - 1.0);
    const double r1 = -zeta * w0 + root;
    const double r2 = -zeta * w0 - root;
    return (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double SpringCurve::settlingTime(double tolerance) const
{
    tolerance = std::clamp(tolerance, 1e-9, 1.0);
    const double zeta = m_damping;
    const double w0 = m_omega0;
    if (zeta < 1.0) {
        // |x(t)| <= A e^{-zeta w0 t} with A the amplitude of the cos/sin pair.
        const double wd = w0 * std::sqrt(1.0 - zeta * zeta);
        const double ratio = zeta * w0 / wd;
        const double amplitude = std::sqrt(1.0 + ratio * ratio);
        return std::max(0.0, std::log(amplitude / tolerance) / (zeta * w0));
    }
    // Without overshoot the curve falls monotonically: search for the crossing.
    double low = 0.0;
    double high = m_response;
    while (displacement(high) > tolerance) {
        high *= 2.0;
    }
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2.0;
        (displacement(mid) > tolerance ? low : high) = mid;
    }
    return high;
}
