/*
 * Checks the spring curve against the closed formula of a damped oscillator, then the slide
 * animation that uses it. SpringCurve is pure arithmetic: displacement falls from 1 towards 0 over
 * time in seconds, so its tests just sample it. ScreenSlide runs in real time, so its tests start
 * a slide and let the event loop turn until running() is false. Whether anything moves depends on
 * process-wide state, an environment variable and a static desktop flag, which the tests put back
 * after changing it.
 */
#include "ScreenSlide.h"

#include "SpringCurve.h"

#include <cmath>
#include <numbers>
#include <QSignalSpy>
#include <QTest>

// The screen-change spring: the damped oscillator and the slide built on it.
class ScreenSlideTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test, failed ones included, so a variable set to "1" cannot stop
    // the slides that later tests wait for.
    void cleanup() { qunsetenv("KESTRUM_REDUCE_MOTION"); }

    void startsAtRestDisplacementOne()
    {
        const SpringCurve spring(0.5, 0.85);
        QCOMPARE(spring.displacement(0), 1.0);
        QCOMPARE(spring.progress(0), 0.0);
        // No initial velocity: a tiny step barely moves.
        QVERIFY(spring.displacement(1e-4) > 0.9999);
    }

    void overshootMatchesTheDampedOscillator_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        // All rows have a damping below 1. At 1 the square root in the test becomes zero and there
        // is no overshoot to measure.
        QTest::addRow("screen transition") << 0.5 << 0.85;
        QTest::addRow("list drop") << 0.3 << 0.75;
        QTest::addRow("bouncy") << 1.0 << 0.3;
    }

    void overshootMatchesTheDampedOscillator()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        const SpringCurve spring(response, damping);
        // The first extreme past rest lies at half the damped period, at
        // depth exp(-zeta pi / sqrt(1 - zeta^2)).
        const double omega0 = 2 * std::numbers::pi / response;
        // For response 0.5 and damping 0.85, omega0 is about 12.57 and the root about 0.527, so
        // the peak comes at about 0.475 s. The expected displacement is about -0.0063; negative
        // means past the resting point.
        const double peakTime = std::numbers::pi / (omega0 * std::sqrt(1 - damping * damping));
        const double expected =
            -std::exp(-damping * std::numbers::pi / std::sqrt(1 - damping * damping));
        QVERIFY(std::abs(spring.displacement(peakTime) - expected) < 1e-9);
        // ... and it is the deepest point: neighbours are shallower.
        QVERIFY(spring.displacement(peakTime * 0.98) > expected);
        QVERIFY(spring.displacement(peakTime * 1.02) > expected);
    }

    void settlesWithinTolerance_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<double>("tolerance");
        // The first tolerance, 0.00125, is half a point on a 400-point slide (0.5 / 400), the same
        // value the slide's duration is based on. The rows cover damping below, at and above 1,
        // which have different solutions.
        QTest::addRow("under-damped") << 0.5 << 0.85 << 0.00125;
        QTest::addRow("critically damped") << 0.5 << 1.0 << 0.001;
        QTest::addRow("over-damped") << 0.5 << 1.6 << 0.001;
        QTest::addRow("bouncy") << 1.0 << 0.2 << 0.01;
    }

    void settlesWithinTolerance()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        QFETCH(double, tolerance);
        const SpringCurve spring(response, damping);
        const double settle = spring.settlingTime(tolerance);
        QVERIFY(settle > 0);
        // An under-damped spring can dip inside the tolerance and swing out again, so one sample
        // at the settling time proves little. This samples the ten seconds after it in steps of 5
        // ms; the 1e-12 absorbs rounding.
        for (int i = 0; i <= 2000; ++i) {
            const double t = settle + i * 0.005;
            QVERIFY2(std::abs(spring.displacement(t)) <= tolerance + 1e-12,
                     qPrintable(QString::number(t)));
        }
        // Not absurdly long: just before settling the spring was still moving noticeably
        // (the envelope may be loose, but not by more than a factor of 3 in time).
        double largest = 0;
        // The largest value over the whole stretch is taken because a single sample could fall on
        // a zero crossing.
        for (double t = settle / 3; t < settle; t += 0.001) {
            largest = std::max(largest, std::abs(spring.displacement(t)));
        }
        QVERIFY(largest > tolerance);
    }

    void withoutOvershootTheCurveNeverCrossesRest()
    {
        // Damping 1 is the smallest value without overshoot, which makes it the strictest case for
        // this rule.
        const SpringCurve spring(0.5, 1.0);
        for (double t = 0; t < 3; t += 0.01) {
            QVERIFY(spring.displacement(t) >= 0);
        }
    }

    void slideEasingRunsFromZeroToOneWithASmallOvershoot()
    {
        // The argument is the fraction of the duration, not seconds. At 1 the result has to be
        // exactly 1, although the bare spring may still be up to 0.00125 away then; otherwise the
        // screen would stop slightly beside its place.
        QCOMPARE(ScreenSlide::easedProgress(0), 0.0);
        QCOMPARE(ScreenSlide::easedProgress(1), 1.0);
        double peak = 0;
        for (int i = 0; i <= 1000; ++i) {
            peak = std::max(peak, ScreenSlide::easedProgress(i / 1000.0));
        }
        // Damping 0.85 overshoots by about 0.6 %: 2.5 points on a 400-point slide.
        QVERIFY(peak > 1.005 && peak < 1.007);
        // The slide lasts until the remaining travel is below half a point of 400.
        const double settle = ScreenSlide::screenTransition().settlingTime(0.5 / 400);
        // Rounding up to whole milliseconds keeps the animation from ending before the spring has
        // settled.
        QCOMPARE(ScreenSlide::durationMs(), int(std::ceil(settle * 1000)));
        QVERIFY(ScreenSlide::durationMs() > 500 && ScreenSlide::durationMs() < 900);
    }

    void slideJumpsToItsStartAndSpringsToZero()
    {
        ScreenSlide slide;
        QSignalSpy changes(&slide, &ScreenSlide::offsetChanged);
        slide.start(400);
        // Checked before the event loop runs: the jump to the start has to happen inside start(),
        // or a frame could show the new screen already in its final place.
        QCOMPARE(slide.offset(), 400.0);
        QVERIFY(slide.running());
        // Waiting here also runs the event loop that drives the animation. The 5000 ms are only a
        // ceiling; the slide itself takes less than 900.
        QTRY_VERIFY_WITH_TIMEOUT(!slide.running(), 5000);
        QCOMPARE(slide.offset(), 0.0);
        QVERIFY(changes.count() > 3); // it moved in steps, not in one jump
    }

    void aNewStartWhileSlidingStartsOver()
    {
        ScreenSlide slide;
        slide.start(400);
        // Waits until the first slide is clearly under way. The second start must then replace the
        // remaining offset with -400, not add to it.
        QTRY_VERIFY(slide.offset() < 300);
        slide.start(-400);
        QCOMPARE(slide.offset(), -400.0);
        QTRY_VERIFY_WITH_TIMEOUT(!slide.running(), 5000);
        QCOMPARE(slide.offset(), 0.0);
    }

    // The desktop's setting counts unless KESTRUM_REDUCE_MOTION overrides it.
    void reduceMotionFollowsTheDesktopUnlessOverridden_data()
    {
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("reduce");
        // "Desktop off" means that the desktop has its animations turned off, so the first column,
        // which says that it reduces motion, is true.
        QTest::addRow("desktop off, no variable") << true << QByteArray() << true;
        QTest::addRow("desktop on, no variable") << false << QByteArray() << false;
        QTest::addRow("desktop off, variable 0") << true << QByteArray("0") << false;
        QTest::addRow("desktop on, variable 1") << false << QByteArray("1") << true;
    }
    void reduceMotionFollowsTheDesktopUnlessOverridden()
    {
        QFETCH(bool, desktop);
        QFETCH(QByteArray, variable);
        QFETCH(bool, reduce);
        ScreenSlide::setDesktopReducesMotion(desktop);
        // The rows without a variable set it to an empty value instead of removing it, so empty
        // has to count as no override.
        qputenv("KESTRUM_REDUCE_MOTION", variable);
        QCOMPARE(ScreenSlide::reduceMotion(), reduce);
        // cleanup() resets only the variable; the static desktop flag has to be put back here.
        ScreenSlide::setDesktopReducesMotion(false);
        qputenv("KESTRUM_REDUCE_MOTION", "");
    }

    void reducedMotionDoesNotMove()
    {
        qputenv("KESTRUM_REDUCE_MOTION", "1");
        ScreenSlide slide;
        QSignalSpy changes(&slide, &ScreenSlide::offsetChanged);
        slide.start(400);
        QCOMPARE(slide.offset(), 0.0);
        QVERIFY(!slide.running());
        // No signal at all: the offset stays 0 and does not even jump briefly to 400.
        QCOMPARE(changes.count(), 0);
    }
};

QTEST_MAIN(ScreenSlideTest)
#include "ScreenSlideTest.moc"
