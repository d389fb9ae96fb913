// Choosing the largest of the downloaded icons.

#include "CandidatePicker.h"

#include "FinderLimits.h"
#include "PictureFixtures.h"

#include <QTest>

using namespace PictureFixtures;

class CandidatePickerTest : public QObject
{
    Q_OBJECT

private slots:
    void largest_data();
    void largest();
};

void CandidatePickerTest::largest_data()
{
    QTest::addColumn<QList<QByteArray>>("candidates");
    QTest::addColumn<qsizetype>("chosen");

    const QByteArray box = svg("width=\"64\" height=\"64\"", "<rect width=\"64\" height=\"64\"/>");
    // Pixels count, not the longest side: 40 by 20 is 800, less than the 1024 of 32 by 32.
    QTest::addRow("more pixels wins")
        << QList<QByteArray>{png(16, 16), png(40, 20), png(32, 32)} << qsizetype(2);
    // The 48 by 48 image gives the ico 2304 pixels against 1024, although its first image is
    // smaller than the png.
    QTest::addRow("an ico counts by its largest image")
        << QList<QByteArray>{png(32, 32), ico({{16, Qt::red}, {48, Qt::blue}})} << qsizetype(1);
    QTest::addRow("svg counts by its declared size")
        << QList<QByteArray>{png(48, 48), box} << qsizetype(1);
    QTest::addRow("tie goes to the earlier")
        << QList<QByteArray>{png(32, 32), png(32, 32)} << qsizetype(0);
    // The answer is an index into the list as given, so skipped entries still count: the png is
    // number 2.
    QTest::addRow("failed downloads and non-pictures skipped")
        << QList<QByteArray>{{}, "<html>", png(8, 8)} << qsizetype(2);
    // The sizes in the headers would win by far, so the limits must be applied before sizes are
    // compared.
    QTest::addRow("a header past the limits never wins")
        << QList<QByteArray>{zeroPng(65535, 65535, 0), zeroPng(4096, 4096), png(16, 16)}
        << qsizetype(2);
    // The header promises 4096 pixels against 256. A winner by size still has to decode, or the
    // next best takes its place.
    QTest::addRow("a header whose pixels do not decode is passed over")
        << QList<QByteArray>{zeroPng(64, 64, 3), png(16, 16)} << qsizetype(1);
    QTest::addRow("svg reaching outside itself is passed over")
        << QList<QByteArray>{svg("width=\"512\" height=\"512\"", "<image href=\"/etc/x.png\"/>"),
                             png(16, 16)}
        << qsizetype(1);
    // No usable picture gives -1, which callers must check before using it as an index.
    QTest::addRow("nothing usable") << QList<QByteArray>{{}, "GIF89a"} << qsizetype(-1);
}

void CandidatePickerTest::largest()
{
    QFETCH(QList<QByteArray>, candidates);
    QFETCH(qsizetype, chosen);
    QCOMPARE(CandidatePicker::largest(candidates, FinderLimits().icon), chosen);
}

QTEST_MAIN(CandidatePickerTest)
#include "CandidatePickerTest.moc"
