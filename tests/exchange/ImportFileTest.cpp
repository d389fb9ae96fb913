/*
 * Feeds raw bytes to ImportFile::decode and checks what comes back: format and event count for
 * good input, an error text and an empty event list for bad input. Most inputs are built in memory
 * by small helpers that wrap event bodies in a calendar envelope, so a row spells out little more
 * than the part it is about. Qt Test runs a test function once per row of its _data function. For
 * bad input the failed result also goes through applyImport, which has to leave an existing list
 * alone.
 */
#include "ImportFile.h"

#include "CalendarTestSupport.h"
#include "Clock.h"
#include "EventJson.h"

#include <QTest>

using namespace CalendarTestSupport;

// A file told apart by its content, and every kind of bad input refused
// whole, with a line that says why.
class ImportFileTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { reset(); }

    void byContent_data();
    void byContent();
    void badInput_data();
    void badInput();
};

namespace {

// The events have to end in a line break of their own, because END:VCALENDAR follows them
// directly.
QByteArray calendar(const QByteArray& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n" + events +
           "END:VCALENDAR\r\n";
}

QByteArray vevent(const QByteArray& uid, const QByteArray& body)
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + body +
           "END:VEVENT\r\n";
}

// Numbers the UIDs (e0, e1, ...), so the calendar holds count distinct events rather than copies
// of one.
QByteArray manyEvents(int count)
{
    QByteArray events;
    // An event takes at most 93 bytes here (with the UID e99999), so 110 per event avoids growing
    // the buffer in the loop.
    events.reserve(count * 110);
    for (int i = 0; i < count; ++i) {
        events += vevent("e" + QByteArray::number(i), "DTSTART;VALUE=DATE:20270101\r\n");
    }
    return calendar(events);
}

} // namespace

void ImportFileTest::byContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ImportResult::Format>("format");
    QTest::addColumn<int>("events");

    Event event = makeEvent(QStringLiteral("A"), moment("2027-01-01T00:00:00Z"));
    QTest::addRow("event list") << EventJson::encode({event}) << ImportResult::Format::eventList
                                << 1;
    // The three leading bytes are the UTF-8 byte order mark; telling the format has to look past
    // them and the blank lines.
    QTest::addRow("calendar after a byte order mark and blank lines")
        << "\xEF\xBB\xBF\r\n\r\n" + calendar(vevent("a", "DTSTART:20270101T100000Z\r\n"))
        << ImportResult::Format::calendar << 1;
    // Names match without regard to case, and bare line feeds end a line as CRLF does.
    QTest::addRow("calendar in lower case")
        << QByteArray("begin:vcalendar\nversion:2.0\nbegin:vevent\nuid:a\n"
                      "dtstart:20270101T100000Z\nend:vevent\nend:vcalendar\n")
        << ImportResult::Format::calendar << 1;
    QTest::addRow("contacts") << QByteArray("BEGIN:VCARD\r\nFN:A\r\nBDAY:--0101\r\nEND:VCARD\r\n")
                              << ImportResult::Format::contacts << 1;
}

void ImportFileTest::byContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ImportResult::Format, format);
    QFETCH(int, events);
    const ImportResult result = ImportFile::decode(bytes, Clock::now());
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.format, format);
    QCOMPARE(result.events.size(), events);
}

void ImportFileTest::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");

    // Placed before the faulty event in many rows: an event that was already read has to be
    // dropped too when a later one fails.
    const QByteArray good = vevent("good", "DTSTART:20270101T100000Z\r\n");
    // The filler alone is kMaxBytes long, so the envelope around it takes the file over the limit.
    QTest::addRow("over 64 MiB") << calendar(QByteArray(ImportFile::kMaxBytes, 'x'))
                                 << "larger than the limit of 64 MiB";
    QTest::addRow("neither") << QByteArray("Dear Anna,\nhappy birthday!\n") << "neither";
    QTest::addRow("empty") << QByteArray() << "neither";
    // Roughly 9 MB, well under the size limit, so the event count is what gets refused.
    QTest::addRow("100,000 events") << manyEvents(100000) << "more than 50,000 events";
    // One event of 7-byte lines, about 14 MB in all: neither the size nor the event limit is
    // reached before the line limit.
    QTest::addRow("two million lines")
        << calendar(vevent("a", "DTSTART:20270101T100000Z\r\n" +
                                    QByteArray("X-A:b\r\n").repeated(2000000)))
        << "more than 1,000,000 lines";
    // With envelope and event this comes to 1,000,009 lines, also over the line limit, yet the
    // error has to be the one about depth.
    QTest::addRow("nested a million deep")
        << calendar(QByteArray("BEGIN:X-A\r\n").repeated(1000000) + good) << "levels deep";
    QTest::addRow("year 0") << calendar(good + vevent("b", "DTSTART;VALUE=DATE:00000101\r\n"))
                            << "outside the years 1 to 9999";
    // The message names the event by its summary, so that a user can find it in the file.
    QTest::addRow("no start") << calendar(good + vevent("b", "SUMMARY:Lunch\r\n"))
                              << "“Lunch” has no start date";
    QTest::addRow("no such day") << calendar(good + vevent("b", "DTSTART:20270230T100000Z\r\n"))
                                 << "does not exist";
    QTest::addRow("malformed line")
        << calendar(good + vevent("b", "DTSTART:20270101T100000Z\r\nthis is no line\r\n"))
        << "malformed line";
    QTest::addRow("malformed rule")
        << calendar(good + vevent("b", "DTSTART:20270101T100000Z\r\nRRULE:FREQ=SOMETIMES\r\n"))
        << "malformed line";
    // The explicit length 7 keeps the NUL and the line break after it; without it the array would
    // end at the NUL.
    QTest::addRow("a NUL byte") << calendar(good + QByteArray("X-A:\0\r\n", 7)) << "not a text";
    QTest::addRow("contact dated year 0")
        << QByteArray("BEGIN:VCARD\r\nFN:A\r\nBDAY:--0101\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nFN:B\r\nBDAY:0000-01-01\r\nEND:VCARD\r\n")
        << "no day between the years 1 and 9999";
    // Lines count from 1, with BEGIN:VCARD as the first.
    QTest::addRow("contact with a malformed line")
        << QByteArray("BEGIN:VCARD\r\nFN:A\r\nBDAY:--0101\r\nno colon here\r\nEND:VCARD\r\n")
        << "line 4 is malformed";
    // Contacts have a lower line limit than calendars, 500,000 instead of 1,000,000.
    QTest::addRow("a million contact lines")
        << "BEGIN:VCARD\r\n" + QByteArray("NOTE:x\r\n").repeated(1000000) + "END:VCARD\r\n"
        << "more than 500,000 lines";
    QTest::addRow("contact cut off")
        << QByteArray("BEGIN:VCARD\r\nFN:A\r\nBDAY:--0101\r\n") << "ends inside a contact";
    QTest::addRow("event list with a bad record")
        << QByteArray("[{\"name\":\"A\"}]") << "Not a valid event list";
}

void ImportFileTest::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    const ImportResult result = ImportFile::decode(bytes, Clock::now());
    // A fragment is enough, so the wording around it can change without breaking the row.
    QVERIFY2(result.error.contains(says), qPrintable(result.error));
    QVERIFY(result.events.isEmpty());
    // Nothing half-imported: the list stays as it was.
    const Event own = makeEvent(QStringLiteral("Own"), Clock::now());
    QCOMPARE(applyImport({own}, result, 1).events, QList<Event>{own});
}

QTEST_GUILESS_MAIN(ImportFileTest)
#include "ImportFileTest.moc"
