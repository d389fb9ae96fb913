// The written form of the event list, byte for byte, and what survives a
// write followed by a read.

#include "Clock.h"
#include "EventJson.h"
#include "EventJsonFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace EventJsonFixtures;

// Checks the JSON codec in both directions: lists of events are encoded, compared as raw bytes or
// through a second parser, then decoded and compared with what went in. Most tests start from the
// golden events of the fixtures and change a field or two, so they depend on the order and number
// of those events. Limits are covered too: times lose their fraction of a second, lone surrogates
// are replaced, and a date that cannot be written makes the whole result empty.
class EventJsonWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheGoldenFile();
    void readsTheGoldenFile();
    void emptyList();
    void keysInOrderAndIconsOnlyWhenPresent();
    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row
    // it added.
    void roundTrip_data();
    void roundTrip();
    void fractionOfASecondIsDropped_data();
    void fractionOfASecondIsDropped();
    void unwritableDateGivesNothing_data();
    void unwritableDateGivesNothing();
    void writesValidJsonForEveryCodeUnit();
    void loneSurrogatesBecomeReplacementCharacters();
};

void EventJsonWriterTest::writesTheGoldenFile()
{
    const QByteArray written = EventJson::encode(goldenEvents());
    const QByteArray golden = goldenBytes();
    if (written != golden) {
        // Show the first differing line, which says more than two blobs.
        const QList<QByteArray> a = written.split('\n');
        const QList<QByteArray> b = golden.split('\n');
        // The shorter length bounds the loop. If one text is merely the start of the other, the
        // comparison of line counts below reports it.
        for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
            QCOMPARE(a[i], b[i]);
        }
        QCOMPARE(a.size(), b.size());
    }
    QCOMPARE(written, golden);
}

void EventJsonWriterTest::readsTheGoldenFile()
{
    const EventJson::DecodeResult result = EventJson::decode(goldenBytes(), QDateTime());
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QList<Event> expected = goldenEvents();
    // Must come before the loop, which indexes both lists by the same number; a failed check
    // leaves the test.
    QCOMPARE(result.events.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QVERIFY2(result.events[i] == expected[i], qPrintable(QString::number(i)));
    }
    // Present but empty stays present.
    QVERIFY(result.events[2].icon.has_value());
    QVERIFY(result.events[2].iconImageData.has_value());
    QVERIFY(!result.events[3].icon.has_value());
}

void EventJsonWriterTest::emptyList()
{
    // An empty list still gives two bytes, which keeps it apart from the empty result that stands
    // for a failed encode.
    QCOMPARE(EventJson::encode({}), QByteArray("[]"));
    const EventJson::DecodeResult result = EventJson::decode("[]", QDateTime());
    QVERIFY(result.ok());
    QVERIFY(result.events.isEmpty());
}

void EventJsonWriterTest::keysInOrderAndIconsOnlyWhenPresent()
{
    // Independent of white space: the key order as a parser sees it in the text.
    const QByteArray written = EventJson::encode(goldenEvents());
    const QList<QByteArray> lines = written.split('\n');
    QStringList keysOfFirst;
    // The text itself is scanned because QJsonObject sorts its keys, so a parsed object could not
    // show the order they were written in. This relies on one key per line and a space before each
    // colon.
    for (const QByteArray& line : lines) {
        if (line.trimmed() == "},") {
            break;
        }
        const qsizetype colon = line.indexOf("\" : ");
        if (colon > 0) {
            // Takes the text between the first two quotes: in "date" the second quote is at index
            // 5, so four characters are taken from index 1.
            keysOfFirst << QString::fromUtf8(
                line.trimmed().mid(1, line.trimmed().indexOf('"', 1) - 1));
        }
    }
    QCOMPARE(keysOfFirst, QStringList({"createdAt", "date", "icon", "id", "manualSortOrder", "name",
                                       "reminder", "repeatRule", "type", "unit"}));

    const QJsonArray array = QJsonDocument::fromJson(written).array();
    QCOMPARE(array.size(), 5);
    QVERIFY(!array[3].toObject().contains(QLatin1StringView("icon")));
    QVERIFY(!array[3].toObject().contains(QLatin1StringView("iconImageData")));
    // Eleven keys are possible. This event lacks both icon keys, which leaves nine, while the one
    // at index 2 has both, even if empty.
    QCOMPARE(array[3].toObject().size(), 9);
    QCOMPARE(array[2].toObject().size(), 11);
}

void EventJsonWriterTest::roundTrip_data()
{
    QTest::addColumn<QList<Event>>("events");

    QTest::addRow("golden") << goldenEvents();

    Event controls = goldenEvents().first();
    QString everyLowCharacter;
    // Starts at NUL, so the range takes in the control characters, the quote and the backslash,
    // which JSON must escape.
    for (char16_t c = 0; c < 0x100; ++c) {
        everyLowCharacter += QChar(c);
    }
    controls.name = everyLowCharacter;
    controls.icon = QStringLiteral("\u2028\u2029\ufeff\uffff");
    QTest::addRow("every character below 256") << QList<Event>{controls};

    Event bytes = goldenEvents().first();
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) {
        allBytes.append(char(i));
    }
    QList<Event> padded;
    for (int length = 0; length < 4; ++length) {
        // Lengths 253 to 256 leave remainders 1, 2, 0 and 1 when divided by 3, which covers each
        // case of base64 padding. Only the last holds all 256 byte values.
        bytes.iconImageData = allBytes.left(253 + length);
        bytes.id = QUuid::createUuid();
        padded << bytes;
    }
    QTest::addRow("every byte, every padding") << padded;

    QList<Event> many;
    for (int i = 0; i < 100; ++i) {
        Event event = goldenEvents()[i % 5];
        event.id = QUuid::createUuid();
        // The factor is a hundredth of the largest qint64, so the product still fits at i = 99.
        // From i = 1 on the values exceed 2^53, where a detour through double would lose digits.
        event.manualSortOrder = qint64(i) * 92233720368547758LL;
        many << event;
    }
    QTest::addRow("a hundred") << many;

    // A record built without makeEvent() is writable as it is.
    Clock::setNow(utc("2025-03-14T09:30:00Z"));
    // Has to be built while the clock is pinned: a current time taken from it is then a whole
    // second, with no fraction to lose in the round trip.
    const Event plain;
    Clock::resetNow();
    QTest::addRow("default-constructed") << QList<Event>{plain};
}

void EventJsonWriterTest::roundTrip()
{
    QFETCH(QList<Event>, events);
    const QByteArray written = EventJson::encode(events);
    QVERIFY(!written.isEmpty());
    const EventJson::DecodeResult result = EventJson::decode(written, QDateTime());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.events.size(), events.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        QVERIFY2(result.events[i] == events[i], qPrintable(QString::number(i)));
    }
    // Encoding what was read must give the same bytes again, so loading and saving an unchanged
    // list does not alter its text.
    QCOMPARE(EventJson::encode(result.events), written);
}

void EventJsonWriterTest::fractionOfASecondIsDropped_data()
{
    QTest::addColumn<qint64>("msecs");
    QTest::addColumn<QByteArray>("written");

    QTest::addRow("just before the next second")
        << utc("2025-03-14T09:30:00.999Z").toMSecsSinceEpoch()
        << QByteArray("2025-03-14T09:30:00Z");
    QTest::addRow("one millisecond past") << utc("2025-03-14T09:30:00.001Z").toMSecsSinceEpoch()
                                          << QByteArray("2025-03-14T09:30:00Z");
    // Shows that the time is rounded down, not towards zero: cutting -1 ms towards zero would give
    // the first second of 1970.
    QTest::addRow("before 1970") << qint64(-1) << QByteArray("1969-12-31T23:59:59Z");
    // Rounding up here would reach the year 10000, which cannot be written.
    QTest::addRow("last moment of the last year")
        << utc("9999-12-31T23:59:59.999Z").toMSecsSinceEpoch()
        << QByteArray("9999-12-31T23:59:59Z");
}

void EventJsonWriterTest::fractionOfASecondIsDropped()
{
    QFETCH(qint64, msecs);
    QFETCH(QByteArray, written);

    Event event = goldenEvents().first();
    event.date = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    event.createdAt = event.date;
    const QByteArray bytes = EventJson::encode({event});
    // Both dates hold the same moment, hence two matches. The quotes in the pattern rule out a
    // longer text that still carries a fraction.
    QCOMPARE(bytes.count("\"" + written + "\""), 2);

    const EventJson::DecodeResult result = EventJson::decode(bytes, QDateTime());
    QVERIFY(result.ok());
    QVERIFY(!(result.events.first() == event)); // the fraction is gone for good
    // The remainder of a negative number is negative in C++, so 1000 is added before the second
    // modulo: for -1 it becomes 999, and -1 - 999 gives -1000.
    QCOMPARE(result.events.first().date.toMSecsSinceEpoch(),
             msecs - ((msecs % 1000) + 1000) % 1000);

    // What a holder of the list drops itself to match its file.
    QVERIFY(EventJson::hasFractionOfASecond(event));
    EventJson::dropFractionsOfASecond(event);
    QVERIFY(!EventJson::hasFractionOfASecond(event));
    QCOMPARE(result.events.first(), event);
}

void EventJsonWriterTest::unwritableDateGivesNothing_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("asCreation");
    QTest::addRow("invalid date") << QDateTime() << false;
    QTest::addRow("invalid creation") << QDateTime() << true;
    // One millisecond before year 1 begins; the next row is the first millisecond of year 10000.
    // Together they mark both ends of the writable range.
    QTest::addRow("year 0") << QDateTime::fromMSecsSinceEpoch(-62135596800001, Qt::UTC) << false;
    QTest::addRow("year 10000") << QDateTime::fromMSecsSinceEpoch(253402300800000, Qt::UTC) << true;
}

void EventJsonWriterTest::unwritableDateGivesNothing()
{
    // A file with such a date would not load again, losing every event in it.
    QFETCH(QDateTime, date);
    QFETCH(bool, asCreation);
    QList<Event> events = goldenEvents();
    (asCreation ? events[1].createdAt : events[1].date) = date;
    // One bad date among several good events empties the whole result; the list is not written
    // without that event.
    QVERIFY(EventJson::encode(events).isEmpty());
}

void EventJsonWriterTest::writesValidJsonForEveryCodeUnit()
{
    // Every UTF-16 code unit, alone, in a name: the result parses, and the
    // name reads back unchanged (a lone surrogate as U+FFFD).
    QList<Event> events;
    Event event = goldenEvents().first();
    // Steps of 7 sample the range from 0 to 0xfffe, which makes 9363 events in one list.
    for (int unit = 0; unit < 0x10000; unit += 7) {
        // The bar keeps a high surrogate from being paired with anything, and shows that the
        // character after a replaced unit is not swallowed.
        event.name = QString(QChar(char16_t(unit))) + QLatin1Char('|');
        event.id = QUuid::createUuid();
        events << event;
    }
    const QByteArray written = EventJson::encode(events);
    QJsonParseError error;
    QJsonDocument::fromJson(written, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const EventJson::DecodeResult result = EventJson::decode(written, QDateTime());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.events.size(), events.size());
    for (qsizetype i = 0; i < events.size(); ++i) {
        const QChar unit = events[i].name.front();
        const QString expected = unit.isSurrogate() ? QStringLiteral("\ufffd|") : events[i].name;
        QCOMPARE(result.events[i].name, expected);
    }
}

void EventJsonWriterTest::loneSurrogatesBecomeReplacementCharacters()
{
    Event event = goldenEvents().first();
    // Places lone halves before a letter, right before a genuine pair and at the very end, where
    // no next unit exists. The emoji's own pair must come through intact.
    event.name = QString(QChar(0xd800)) + QStringLiteral("x") + QChar(0xdfff) +
                 QStringLiteral("😀") + QChar(0xdbff);
    event.icon = QString(QChar(0xdc00));
    const QByteArray written = EventJson::encode({event});
    const EventJson::DecodeResult result = EventJson::decode(written, QDateTime());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.events.first().name, QStringLiteral("\ufffdx\ufffd😀\ufffd"));
    QCOMPARE(result.events.first().icon, QStringLiteral("\ufffd"));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(EventJsonWriterTest)
#include "EventJsonWriterTest.moc"
