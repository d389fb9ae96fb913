/*
 * Checks how PopoverSizer limits a requested size to the visible frame of the screen, and when a
 * height request takes effect. The clamping rows call the static function directly; the other
 * tests go through an instance, whose frame comes from a provider or, without one, from a fixed
 * fallback. A height request changes contentSize either within the call or on the next event-loop
 * turn.
 */
#include "PopoverSizer.h"

#include <QSignalSpy>
#include <QTest>

// The panel's size limits and the timing of height requests.
class PopoverSizerTest : public QObject
{
    Q_OBJECT

private slots:
    // Heights stay between 200 and 1000 and also 120 below the frame height: 900 - 120 = 780. The
    // minimum wins over the frame: 250 - 120 = 130 still gives 200. Widths stay between 300 and
    // 600.
    void clamping_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QSizeF>("requested");
        QTest::addColumn<QSizeF>("expected");
        const QRectF laptop(0, 0, 1440, 900);
        QTest::addRow("fits") << laptop << QSizeF(340, 440) << QSizeF(340, 440);
        QTest::addRow("too tall") << laptop << QSizeF(340, 900) << QSizeF(340, 780);
        QTest::addRow("too short") << laptop << QSizeF(340, 150) << QSizeF(340, 200);
        QTest::addRow("too narrow") << laptop << QSizeF(100, 440) << QSizeF(300, 440);
        QTest::addRow("too wide") << laptop << QSizeF(900, 440) << QSizeF(600, 440);
        QTest::addRow("tiny screen")
            << QRectF(0, 0, 300, 250) << QSizeF(340, 440) << QSizeF(300, 200);
        QTest::addRow("tiny screen, tiny request")
            << QRectF(0, 0, 300, 250) << QSizeF(10, 10) << QSizeF(300, 200);
        QTest::addRow("huge screen")
            << QRectF(0, 0, 5000, 3000) << QSizeF(2000, 2000) << QSizeF(600, 1000);
        // The frame's position plays no part, just its size: 776 - 120 = 656.
        QTest::addRow("offset frame")
            << QRectF(1440, 24, 1280, 776) << QSizeF(340, 700) << QSizeF(340, 656);
    }

    void clamping()
    {
        QFETCH(QRectF, frame);
        QFETCH(QSizeF, requested);
        QFETCH(QSizeF, expected);
        QCOMPARE(PopoverSizer::clampedSize(requested, frame), expected);
    }

    void withoutAScreenTheFallbackFrameIsUsed()
    {
        PopoverSizer sizer(QSizeF(340, 440));
        QCOMPARE(sizer.mainScreenVisibleFrame(), QRectF(0, 0, 1440, 900));
        // A provider that returns an empty rectangle counts as having no screen.
        sizer.setFrameProvider([] { return QRectF(); });
        QCOMPARE(sizer.mainScreenVisibleFrame(), QRectF(0, 0, 1440, 900));
        sizer.setFrameProvider([] { return QRectF(0, 0, 800, 600); });
        QCOMPARE(sizer.clampedMainPopoverSize(QSizeF(340, 900)), QSizeF(340, 480));
    }

    void requests_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("immediate");
        QTest::addColumn<bool>("changesAtOnce");
        QTest::addColumn<double>("finalHeight");
        QTest::addRow("immediate growth") << 500.0 << true << true << 500.0;
        // Asking for an immediate change helps growth alone; a shrink is put off to the next turn
        // either way.
        QTest::addRow("immediate shrink waits") << 300.0 << true << false << 300.0;
        QTest::addRow("growth waits") << 500.0 << false << false << 500.0;
        QTest::addRow("shrink waits") << 300.0 << false << false << 300.0;
        // A difference of one point or less is dropped: 441 - 440 = 1 changes nothing, while 441.5
        // - 440 = 1.5 goes through.
        QTest::addRow("within one point") << 441.0 << true << false << 440.0;
        QTest::addRow("within one point below") << 439.0 << false << false << 440.0;
        QTest::addRow("just over one point") << 441.5 << true << true << 441.5;
        QTest::addRow("clamped to the screen") << 2000.0 << true << true << 780.0;
        QTest::addRow("clamped to the minimum") << 46.0 << false << false << 200.0;
    }

    void requests()
    {
        QFETCH(double, height);
        QFETCH(bool, immediate);
        QFETCH(bool, changesAtOnce);
        QFETCH(double, finalHeight);
        PopoverSizer sizer(QSizeF(340, 440));
        sizer.setFrameProvider([] { return QRectF(0, 0, 1440, 900); });
        QSignalSpy changes(&sizer, &PopoverSizer::contentSizeChanged);
        sizer.animatePopoverHeight(height, immediate);
        QCOMPARE(sizer.contentSize().height(), changesAtOnce ? finalHeight : 440.0);
        QCoreApplication::processEvents(); // the next event-loop turn
        QCOMPARE(sizer.contentSize(), QSizeF(340, finalHeight));
        // One request gives one signal, and a dropped request gives none, so listeners are not
        // told of a size they already have.
        QCOMPARE(changes.count(), finalHeight == 440.0 ? 0 : 1);
    }

    void theWidthNeverChangesWithTheHeight()
    {
        PopoverSizer sizer(QSizeF(280, 440)); // an unclamped preference stays as it is
        sizer.animatePopoverHeight(600, true);
        QCOMPARE(sizer.contentSize(), QSizeF(280, 600));
    }
};

QTEST_MAIN(PopoverSizerTest)
#include "PopoverSizerTest.moc"
