#pragma once

// A damped harmonic oscillator described the way designers describe springs:
// by its response (the period of the undamped spring, in seconds) and its
// damping fraction (1 = critically damped, below 1 = one or more overshoots).
// It moves a value from 1 (start) to 0 (rest) with no initial velocity.
class SpringCurve
{
public:
    SpringCurve(double response, double dampingFraction);

    // Remaining displacement at time t seconds: 1 at t = 0, tending to 0.
    [[nodiscard]] double displacement(double t) const;
    // 1 - displacement: the share of the way travelled (overshoots above 1).
    [[nodiscard]] double progress(double t) const { return 1.0 - displacement(t); }
    // The first moment after which |displacement| stays at or below
    // `tolerance` for good, from the curve's decaying envelope.
    [[nodiscard]] double settlingTime(double tolerance) const;

    [[nodiscard]] double response() const { return m_response; }
    [[nodiscard]] double dampingFraction() const { return m_damping; }

private:
    double m_response;
    double m_damping;
    double m_omega0;
};
