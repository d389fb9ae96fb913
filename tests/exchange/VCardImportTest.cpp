/*
 * Checks the contact import at three depths: a whole export file through VCardImport::read, single
 * date texts through VCardImport::parseDate, and raw bytes through VCardLines::parse. Dates and
 * lines are turned back into short texts, so a table row compares a whole result in one string and
 * a failure shows what was parsed. The export test pins the clock first, because birthdays without
 * a year take theirs from the current date.
 */
#include "VCardImport.h"

#include "CalendarTestSupport.h"
#include "VCardLines.h"

#include <QFile>
#include <QTest>

using namespace CalendarTestSupport;

// Birthdays and anniversaries from a contacts export, each date form, and
// the line forms a small parser must get right.
class VCardImportTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { reset(); }

    void contactsExport();
    void dates_data();
    void dates();
    void lines_data();
    void lines();
};

// Also covers importing twice: the ids have to come out the same on each read, or applyImport
// could not recognize events it already has.
void VCardImportTest::contactsExport()
{
    // The year 2026 shows in the results: a birthday on 3 November without a year becomes
    // 2026-11-03 although that day has passed, and 29 February goes back to 2024, as neither 2026
    // nor 2025 has one.
    pin("Europe/Berlin", "en_US", "2026-12-14 12:00");
    QFile file(QStringLiteral(KESTRUM_EXCHANGE_FIXTURES "/contacts.vcf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const ImportResult result = VCardImport::read(bytes);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QStringList described;
    for (const Event& event : result.events) {
        QCOMPARE(event.repeatRule, EventRepeat::yearly);
        described << QStringLiteral("%1|%2|%3")
                         .arg(event.name, localText(event.date), event.icon.value_or(QString()));
    }
    QCOMPARE(described, (QStringList{
                            "Anna Schmidt|1987-04-15 00:00|🎂",
                            "Ben Okafor|1992-01-01 00:00|🎂",
                            "Ben Okafor|2015-06-20 00:00|💍",
                            // No year: this year, 29 February in the last leap year.
                            "Chloé Martin|2024-02-29 00:00|🎂",
                            "Chloé Martin|2010-09-18 00:00|💍",
                            "Dmitri Volkov|2026-11-03 00:00|🎂",
                            "Dmitri Volkov|2012-05-05 00:00|💍",
                            "Jürgen Müller aus Köln|1975-08-30 00:00|🎂",
                            "Gina Torres|2026-03-14 00:00|🎂",
                        }));
    QCOMPARE(result.skipped, 1); // a birthday given as text
    // The same file read again gives the same ids: a second import finds them.
    QCOMPARE(VCardImport::read(bytes).events, result.events);
    // Ten is the nine events already in the list plus the one entry that reading had skipped.
    QCOMPARE(applyImport(result.events, result, 0).summary(),
             QStringLiteral("0 imported, 0 simplified, 10 skipped"));
}

void VCardImportTest::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("omitted");   // X-APPLE-OMIT-YEAR, 0 for none
    QTest::addColumn<QString>("expected"); // "yyyy-mm-dd", "--mm-dd", or "" for none

    QTest::addRow("extended") << "1987-04-15" << 0LL << "1987-04-15";
    QTest::addRow("basic") << "19870415" << 0LL << "1987-04-15";
    QTest::addRow("no year") << "--0415" << 0LL << "--04-15";
    QTest::addRow("no year, extended") << "--04-15" << 0LL << "--04-15";
    // The time and its zone are dropped, not converted, so the birthday can't slip to a
    // neighbouring day.
    QTest::addRow("date and time") << "1987-04-15T10:00:00Z" << 0LL << "1987-04-15";
    QTest::addRow("basic date and time") << "19870415T000000" << 0LL << "1987-04-15";
    // A year equal to the omitted one is a placeholder and is dropped; in the next row the two
    // differ, so 1987 stays.
    QTest::addRow("omitted year") << "1604-04-15" << 1604LL << "--04-15";
    QTest::addRow("another year than the omitted") << "1987-04-15" << 1604LL << "1987-04-15";
    // Without a year 29 February has to be accepted, since some years have it; 1987 in the next
    // row does not.
    QTest::addRow("29 February, no year") << "--0229" << 0LL << "--02-29";
    QTest::addRow("29 February of a common year") << "1987-02-29" << 0LL << "";
    QTest::addRow("year 0") << "0000-04-15" << 0LL << "";
    // Must not be cut to its first four digits and read as the year 1000.
    QTest::addRow("five-digit year") << "10000-04-15" << 0LL << "";
    QTest::addRow("month 13") << "1987-13-01" << 0LL << "";
    QTest::addRow("words") << "April" << 0LL << "";
}

void VCardImportTest::dates()
{
    QFETCH(QString, text);
    QFETCH(qint64, omitted);
    QFETCH(QString, expected);
    // The table writes 0 for a missing parameter; parseDate expects nullopt for it.
    const auto date =
        VCardImport::parseDate(text, omitted ? std::optional<qint64>(omitted) : std::nullopt);
    // A missing year prints as one dash, and the dash before the month makes it two: "-" and
    // "-04-15" give "--04-15". An existing year is padded to four digits. No date at all gives an
    // empty text.
    const QString shown = !date ? QString()
                                : (date->year ? QString::number(*date->year).rightJustified(4, u'0')
                                              : QString(u'-')) +
                                      QString::asprintf("-%02d-%02d", date->month, date->day);
    QCOMPARE(shown, expected);
}

void VCardImportTest::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // "GROUP.NAME[PARAMS]=text" per line, or "error"

    // Unfolding removes the line break and exactly one space or tab after it. The second space on
    // the last line belongs to the text, which gives "Ann" + "a" + " Lee".
    QTest::addRow("folded with a space and a tab")
        << QByteArray("FN:Ann\r\n a\r\n\t Lee\r\n") << "FN=Anna Lee";
    QTest::addRow("bare line feeds") << QByteArray("FN:A\nNOTE:b\n") << "FN=A NOTE=b";
    // After the C++ escapes the bytes hold \, \; \n and \\, which stand for a comma, a semicolon,
    // a line break and one backslash.
    QTest::addRow("escapes") << QByteArray("NOTE:one\\, two\\; three\\nfour\\\\\r\n")
                             << "NOTE=one, two; three\nfour\\";
    // The colon and the semicolon inside the quotes must not end the parameter; the value starts
    // at the colon after the closing quote.
    QTest::addRow("quoted parameter with a colon")
        << QByteArray("item2.X-ABDATE;X-LABEL=\"a:b;c\":2019-02-10\r\n")
        << "ITEM2.X-ABDATE[X-LABEL=A:B;C]=2019-02-10";
    // The soft break falls between C3 and BC, the two UTF-8 bytes of ü, so the lines have to be
    // joined before the bytes are decoded as text. =3D is an equals sign.
    QTest::addRow("quoted-printable with a soft break")
        << QByteArray("FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Z=C3=\r\n=BCrich =3D\r\n")
        << "FN[CHARSET=UTF-8,ENCODING=QUOTED-PRINTABLE]=Zürich =";
    // Version 2.1 allows a parameter value without its name; it has to be filed under ENCODING to
    // take effect.
    QTest::addRow("bare 2.1 parameters") << QByteArray("FN;QUOTED-PRINTABLE:J=C3=BCrgen\r\n")
                                         << "FN[ENCODING=QUOTED-PRINTABLE]=Jürgen";
    // FC is ü in Latin-1 but not valid UTF-8, so the CHARSET parameter has to be honoured.
    QTest::addRow("latin-1") << QByteArray("FN;CHARSET=ISO-8859-1:J\xfcrgen\r\n")
                             << "FN[CHARSET=ISO-8859-1]=Jürgen";
    // The good first line must not come back either: an error leaves the list of lines empty.
    QTest::addRow("no colon") << QByteArray("FN:A\r\nthis is no line\r\n") << "error";
    QTest::addRow("no name") << QByteArray(":value\r\n") << "error";
    QTest::addRow("a space in the name") << QByteArray("B DAY:1987-04-15\r\n") << "error";
}

void VCardImportTest::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const VCardLines::Parsed parsed = VCardLines::parse(bytes);
    if (expected == QLatin1String("error")) {
        QVERIFY(parsed.error.startsWith(QLatin1String("line ")));
        QVERIFY(parsed.lines.isEmpty());
        return;
    }
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QStringList shown;
    for (const VCardLines::Line& line : parsed.lines) {
        QStringList parameters;
        // Values are upper-cased for the comparison and sorted below, so neither letter case nor
        // the container's order matters: CHARSET comes before ENCODING even where the input has
        // them the other way round.
        for (auto it = line.parameters.cbegin(); it != line.parameters.cend(); ++it) {
            parameters << it.key() + u'=' + it.value().toUpper();
        }
        parameters.sort();
        shown << (line.group.isEmpty() ? QString() : line.group.toUpper() + u'.') + line.name +
                     (parameters.isEmpty() ? QString() : u'[' + parameters.join(u',') + u']') +
                     u'=' + line.text();
    }
    QCOMPARE(shown.join(u' '), expected);
}

QTEST_GUILESS_MAIN(VCardImportTest)
#include "VCardImportTest.moc"
