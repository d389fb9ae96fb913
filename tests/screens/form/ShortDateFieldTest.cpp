/*
 * Checks parse(), text() and step() of ShortDateField with tables, one case per row. Each row pins
 * a time zone and a locale, takes an instant at 18:30 local time, and compares results mainly as
 * local text, so a slip in the time of day shows as plainly as a wrong date. parse() and step()
 * return an optional, whose empty state the tables write as an empty string. Both are also given
 * an earlier instant: parse() takes the time of day from it, and step() falls back to its date
 * when the text cannot be read.
 */
#include "ShortDateField.h"

#include "CalendarTestSupport.h"

#include <QTest>

using CalendarTestSupport::localText;
using CalendarTestSupport::moment;

// The date field's rules in US English and German: the text of a date, what
// a typed text reads as (the time of day always kept), and stepping the day,
// month or year under the cursor.
class ShortDateFieldTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every table row, not just every test, so one row's zone and locale cannot leak
    // into the next.
    void cleanup() { CalendarTestSupport::reset(); }

    void readsTypedText_data()
    {
        // Qt Test stores a plain string literal as a QString, so the locale has to be built as a
        // QByteArray to match its column.
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // local time; empty: not a date
        QTest::addRow("us shown form") << QByteArray("en_US") << "3/5/2026"
                                       << "2026-03-05 18:30";
        // Blanks around the text and leading zeros are allowed, although the US form shows
        // neither.
        QTest::addRow("us padded, spaces") << QByteArray("en_US") << " 03/05/2026 "
                                           << "2026-03-05 18:30";
        QTest::addRow("us other year") << QByteArray("en_US") << "12/31/1999"
                                       << "1999-12-31 18:30";
        QTest::addRow("us leap day") << QByteArray("en_US") << "2/29/2024"
                                     << "2024-02-29 18:30";
        // A short year is not moved into a century: 26 means the year 26, not 2026 or 1926. The
        // next three rows hold the same rule for four digits, two digits and one.
        QTest::addRow("us two-digit year, as typed") << QByteArray("en_US") << "7/4/26"
                                                     << "0026-07-04 18:30";
        QTest::addRow("us year 26, four digits") << QByteArray("en_US") << "7/4/0026"
                                                 << "0026-07-04 18:30";
        QTest::addRow("us year 99") << QByteArray("en_US") << "12/31/99"
                                    << "0099-12-31 18:30";
        QTest::addRow("us year 1") << QByteArray("en_US") << "1/1/1"
                                   << "0001-01-01 18:30";
        // 1500 divides by 100 but not by 400, so it is a leap year in the Julian calendar and not
        // in the Gregorian one, which is applied to old dates as well.
        QTest::addRow("us 29 February 1500, Julian only") << QByteArray("en_US") << "2/29/1500"
                                                          << "";
        // Year-month-day text is read in every locale of this table, next to the locale's own
        // form, and passes the same checks: a real day, a year from 1 to 9999, nothing left over.
        QTest::addRow("us iso") << QByteArray("en_US") << "2026-12-20"
                                << "2026-12-20 18:30";
        QTest::addRow("us iso, short month and day") << QByteArray("en_US") << "2026-2-3"
                                                     << "2026-02-03 18:30";
        QTest::addRow("us iso year 9999") << QByteArray("en_US") << "9999-12-31"
                                          << "9999-12-31 18:30";
        QTest::addRow("us iso 30 February") << QByteArray("en_US") << "2026-02-30"
                                            << "";
        QTest::addRow("us iso year 0") << QByteArray("en_US") << "0000-01-01"
                                       << "";
        QTest::addRow("us iso with junk") << QByteArray("en_US") << "2026-12-20x"
                                          << "";
        QTest::addRow("us last year allowed") << QByteArray("en_US") << "12/31/9999"
                                              << "9999-12-31 18:30";
        QTest::addRow("us no leap day") << QByteArray("en_US") << "2/29/2025"
                                        << "";
        QTest::addRow("us month 13") << QByteArray("en_US") << "13/1/2026"
                                     << "";
        QTest::addRow("us year 10000") << QByteArray("en_US") << "1/1/10000"
                                       << "";
        QTest::addRow("us missing year") << QByteArray("en_US") << "3/5"
                                         << "";
        QTest::addRow("us trailing junk") << QByteArray("en_US") << "3/5/2026x"
                                          << "";
        QTest::addRow("us words") << QByteArray("en_US") << "tomorrow"
                                  << "";
        QTest::addRow("us empty") << QByteArray("en_US") << ""
                                  << "";
        QTest::addRow("de shown form") << QByteArray("de_DE") << "05.03.2026"
                                       << "2026-03-05 18:30";
        QTest::addRow("de short digits") << QByteArray("de_DE") << "5.3.2026"
                                         << "2026-03-05 18:30";
        QTest::addRow("de 31 April") << QByteArray("de_DE") << "31.04.2026"
                                     << "";
        // Slashes are not the German separator. The text is refused rather than guessed at, since
        // 3/5 could mean March or May.
        QTest::addRow("de given US text") << QByteArray("de_DE") << "3/5/2026"
                                          << "";
        QTest::addRow("de iso") << QByteArray("de_DE") << "2026-12-20"
                                << "2026-12-20 18:30";
        // Thai dates usually count years in the Buddhist era, 543 ahead. Read that way, 2026 would
        // become 1483.
        QTest::addRow("thai calendar, iso is gregorian") << QByteArray("th_TH") << "2026-12-20"
                                                         << "2026-12-20 18:30";
        QTest::addRow("japanese, iso") << QByteArray("ja_JP") << "2026-12-20"
                                       << "2026-12-20 18:30";
    }
    void readsTypedText()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        CalendarTestSupport::pin("Europe/Berlin", locale, QStringLiteral("2026-03-05 12:00"));
        // The row is pinned at noon and this instant is at 18:30, so an 18:30 in the result can
        // only come from here. The pin comes first because the local text is turned into an
        // instant in the pinned zone.
        const qint64 kept = moment(QStringLiteral("2026-03-05 18:30")).toMSecsSinceEpoch();
        const auto parsed = ShortDateField::parse(text, kept);
        // A refused text becomes an empty string, which matches the rows that expect no date.
        QCOMPARE(parsed ? localText(QDateTime::fromMSecsSinceEpoch(*parsed, Qt::UTC)) : QString(),
                 expected);
        if (parsed) {
            // What the field shows for it reads back as the same instant.
            QCOMPARE(ShortDateField::parse(ShortDateField::text(*parsed), kept), parsed);
        }
    }

    void showsTheLocaleShortDateWithTheFullYear_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::addRow("us") << QByteArray("en_US") << "2026-03-05 18:30"
                            << "3/5/2026";
        QTest::addRow("de") << QByteArray("de_DE") << "2026-03-05 18:30"
                            << "05.03.2026";
        // The usual US short form has two year digits and would show 1926 and 2026 alike as 26, so
        // the full year is required.
        QTest::addRow("us, a century ago") << QByteArray("en_US") << "1926-03-05 18:30"
                                           << "3/5/1926";
        // Years below 1000 are padded with zeros to four digits.
        QTest::addRow("us, year 26") << QByteArray("en_US") << "0026-03-05 18:30"
                                     << "3/5/0026";
        QTest::addRow("de, year 99") << QByteArray("de_DE") << "0099-03-05 18:30"
                                     << "05.03.0099";
        QTest::addRow("us, year 1") << QByteArray("en_US") << "0001-01-01 18:30"
                                    << "1/1/0001";
    }
    void showsTheLocaleShortDateWithTheFullYear()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, date);
        QFETCH(QString, expected);
        CalendarTestSupport::pin("Europe/Berlin", locale, QStringLiteral("2026-03-05 12:00"));
        QCOMPARE(ShortDateField::text(moment(date).toMSecsSinceEpoch()), expected);
    }

    // The cursor picks the part to step, and a cursor right behind a part still belongs to it: in
    // 3/5/2026 position 3 is the day. The expected cursor is the end of the stepped part in the
    // new text, which may have another length.
    void steps_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("expectedText"); // empty: no step
        QTest::addColumn<int>("expectedCursor");
        const QByteArray us("en_US"), de("de_DE");
        QTest::addRow("us month up") << us << "3/5/2026" << 0 << 1 << "4/5/2026" << 1;
        QTest::addRow("us day up, cursor after it")
            << us << "3/5/2026" << 3 << 1 << "3/6/2026" << 3;
        QTest::addRow("us year down") << us << "3/5/2026" << 6 << -1 << "3/5/2025" << 8;
        // A step changes its own part and carries nothing over: after 31 March comes 1 March, not
        // 1 April.
        QTest::addRow("us day wraps in its month")
            << us << "3/31/2026" << 2 << 1 << "3/1/2026" << 3;
        // February 2026 has no day 31, so the day drops to the last one there is, 28. The leap day
        // row does the same when the year moves to 2025.
        QTest::addRow("us month wraps, day pinned")
            << us << "3/31/2026" << 0 << -1 << "2/28/2026" << 1;
        // December plus one is January of the same year. The text gets one character shorter, yet
        // the cursor stays at 1, now the end of the month.
        QTest::addRow("us december wraps") << us << "12/15/2026" << 1 << 1 << "1/15/2026" << 1;
        QTest::addRow("us leap day, next year") << us << "2/29/2024" << 7 << 1 << "2/28/2025" << 9;
        // Clocks in Berlin go forward on 29 March 2026, so that day has 23 hours. Adding 24 hours
        // to 18:30 would land on 19:30; the time check in steps() would catch it.
        QTest::addRow("us across spring forward")
            << us << "3/28/2026" << 2 << 1 << "3/29/2026" << 4;
        // The text cannot be read, so the step starts from the last date, 5 January, and the month
        // under the cursor goes from 1 to 2.
        QTest::addRow("us not a date steps the last date")
            << us << "3/x/2026" << 0 << 1 << "2/5/2026" << 1;
        // The year stops at 9999 instead of wrapping, so there is no step. The -1 is only a
        // filler: steps() returns before it compares the cursor.
        QTest::addRow("us past year 9999") << us << "12/31/9999" << 8 << 1 << "" << -1;
        QTest::addRow("de day up") << de << "05.03.2026" << 0 << 1 << "06.03.2026" << 2;
        QTest::addRow("de month, cursor after it")
            << de << "05.03.2026" << 5 << 1 << "05.04.2026" << 5;
        QTest::addRow("de year") << de << "05.03.2026" << 10 << 1 << "05.03.2027" << 10;
    }
    void steps()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, delta);
        QFETCH(QString, expectedText);
        QFETCH(int, expectedCursor);
        CalendarTestSupport::pin("Europe/Berlin", locale, QStringLiteral("2026-03-05 12:00"));
        // The last valid date: what a text that is not a date falls back to.
        const qint64 last = moment(QStringLiteral("2026-01-05 18:30")).toMSecsSinceEpoch();
        // Works out the same starting instant that step() should use: the text's own date if it is
        // one, else the last date. It serves below to give the expected text its time of day.
        const qint64 kept = ShortDateField::parse(text, last).value_or(last);
        const auto step = ShortDateField::step(text, cursor, last, delta);
        QCOMPARE(step ? step->text : QString(), expectedText);
        if (!step) {
            return;
        }
        QCOMPARE(step->cursor, expectedCursor);
        // The instant and the text of a step must agree. If the expected text did not parse, the
        // -1 would make the comparison fail.
        QCOMPARE(step->msecs, ShortDateField::parse(expectedText, kept).value_or(-1));
        // Local text has ten characters of date and a space, so the time starts at index 11.
        QCOMPARE(localText(QDateTime::fromMSecsSinceEpoch(step->msecs, Qt::UTC)).mid(11),
                 QStringLiteral("18:30"));
    }
};

// The rules are tested without any window, so a core application is enough.
QTEST_GUILESS_MAIN(ShortDateFieldTest)
#include "ShortDateFieldTest.moc"
