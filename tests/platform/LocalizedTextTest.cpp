/*
 * Compares substring search, grapheme counting with the emoji test, and the short date against
 * fixed expectations. Search and date formatting take no locale argument, so a test that needs a
 * certain locale or zone sets it on Clock before it calls them. These settings hold for the whole
 * process, and cleanup() puts en_US and UTC back after each row so that one row's choice does not
 * reach the next.
 */
#include "AbbreviatedDate.h"
#include "Clock.h"
#include "EmojiText.h"
#include "LocalizedSearch.h"

#include <QTest>

// The ICU-backed text helpers the main list relies on: search, emoji test,
// and the abbreviated date.
class LocalizedTextTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        Clock::setLocale("en_US");
        Clock::setTimeZone("UTC");
    }

    // An empty needle is found in any text, and case and accents are ignored on both sides. Spaces
    // count like other characters, wherever they stand in the needle.
    void search_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<bool>("found");
        QTest::addRow("empty needle") << "Birthday"
                                      << "" << true;
        QTest::addRow("empty haystack") << ""
                                        << "a" << false;
        QTest::addRow("case") << "BIRTHDAY"
                              << "birth" << true;
        QTest::addRow("accents ignored") << QStringLiteral("CAFÉ CRÈME") << "cafe creme" << true;
        QTest::addRow("accent in needle") << "Resume" << QStringLiteral("résumé") << true;
        QTest::addRow("middle") << "Anna's wedding"
                                << "WEDD" << true;
        QTest::addRow("no match") << "Anna"
                                  << "bob" << false;
        QTest::addRow("untrimmed needle") << "Anna"
                                          << "anna " << false;
        QTest::addRow("space inside") << "Anna Lee"
                                      << "a l" << true;
        // The needle has seven characters and the text six, yet they match: ß compares as ss. A
        // needle longer than the text therefore cannot be turned away by its length alone.
        QTest::addRow("sharp s") << QStringLiteral("Straße") << "strasse" << true;
        QTest::addRow("longer than text") << "Ann"
                                          << "Anna" << false;
    }
    void search()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(bool, found);
        QCOMPARE(LocalizedSearch::contains(haystack, needle), found);
    }

    // Searches the same pair before and after the switch, so a collator kept from the first search
    // would give itself away by still matching.
    void searchFollowsLocale()
    {
        // In Swedish å is a letter of its own, not an accented a.
        QVERIFY(LocalizedSearch::contains(QStringLiteral("Påsk"), u"pask"));
        Clock::setLocale("sv_SE");
        QVERIFY(!LocalizedSearch::contains(QStringLiteral("Påsk"), u"pask"));
    }

    // LANG unset or "C" leaves ICU on en_US_POSIX, whose collation tells case
    // and accents apart; the search uses the root locale's rules there.
    void searchWithoutALanguage_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addRow("en_US_POSIX") << QByteArray("en_US_POSIX");
        QTest::addRow("C") << QByteArray("C");
        QTest::addRow("POSIX") << QByteArray("POSIX");
    }
    void searchWithoutALanguage()
    {
        QFETCH(QByteArray, locale);
        Clock::setLocale(locale);
        QVERIFY(LocalizedSearch::contains(QStringLiteral("CAFÉ Crème"), u"cafe creme"));
        QVERIFY(LocalizedSearch::contains(QStringLiteral("Ölfest"), u"olf"));
        // A negative case, so that a search which matches everything does not pass.
        QVERIFY(!LocalizedSearch::contains(QStringLiteral("Anna"), u"Bob"));
    }

    // Graphemes are what a reader sees as single characters, not UTF-16 units: the party popper
    // takes two units and counts as 1. One or two emoji pass as an icon, three do not.
    void emoji_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("graphemes");
        QTest::addColumn<bool>("emoji");
        QTest::addRow("empty") << "" << 0 << false;
        QTest::addRow("party popper") << QStringLiteral("\U0001F389") << 1 << true;
        QTest::addRow("two emoji") << QStringLiteral("\U0001F389\U0001F382") << 2 << true;
        QTest::addRow("three emoji")
            << QStringLiteral("\U0001F389\U0001F382\U0001F381") << 3 << false;
        QTest::addRow("symbol name") << "calendar" << 8 << false;
        // One grapheme is not enough to pass: the heart is refused with its variation selector and
        // accepted without it in the next row.
        QTest::addRow("heart with FE0F") << QStringLiteral("\u2764\uFE0F") << 1 << false;
        QTest::addRow("plain heart") << QStringLiteral("\u2764") << 1 << true;
        QTest::addRow("family ZWJ")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << 1 << false;
        // Two regional indicator code points form one grapheme, and this pair is accepted.
        QTest::addRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA") << 1 << true;
        // Unicode gives the digits the Emoji property, so "1" passes where a letter does not.
        QTest::addRow("digit has Emoji") << "1" << 1 << true;
        QTest::addRow("letter") << "a" << 1 << false;
    }
    void emoji()
    {
        QFETCH(QString, text);
        QFETCH(int, graphemes);
        QFETCH(bool, emoji);
        QCOMPARE(EmojiText::graphemeCount(text), graphemes);
        QCOMPARE(EmojiText::isEmojiIcon(text), emoji);
    }

    void abbreviatedDate_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("text");
        const QDateTime noon(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        QTest::addRow("US") << QByteArray("en_US") << QByteArray("UTC") << noon << "Mar 5, 2026";
        QTest::addRow("German") << QByteArray("de_DE") << QByteArray("UTC") << noon
                                << QStringLiteral("5. März 2026");
        QTest::addRow("British") << QByteArray("en_GB") << QByteArray("UTC") << noon
                                 << "5 Mar 2026";
        // Auckland is 13 hours ahead in early March, so 20:00 UTC on the 5th is 09:00 on the 6th.
        QTest::addRow("zone moves the day")
            << QByteArray("en_US") << QByteArray("Pacific/Auckland")
            << QDateTime(QDate(2026, 3, 5), QTime(20, 0), Qt::UTC) << "Mar 6, 2026";
        // Gregorian before the reform of 1582 too, as the dates are counted.
        QTest::addRow("year 1") << QByteArray("en_US") << QByteArray("UTC")
                                << QDateTime(QDate(1, 1, 1), QTime(12, 0), Qt::UTC) << "Jan 1, 1";
        // QDate counts Gregorian days throughout. ICU's default calendar changes to Julian dates
        // before the reform and would show this day as 20 February.
        QTest::addRow("German, 1500") << QByteArray("de_DE") << QByteArray("Europe/Berlin")
                                      << QDateTime(QDate(1500, 3, 1), QTime(12, 0), Qt::UTC)
                                      << QStringLiteral("1. März 1500");
    }
    // Locale and zone are set before each call, so a formatter kept from an earlier row must not
    // be used for this one.
    void abbreviatedDate()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, moment);
        QFETCH(QString, text);
        Clock::setLocale(locale);
        Clock::setTimeZone(zone);
        QCOMPARE(AbbreviatedDate::format(moment), text);
    }
};

QTEST_GUILESS_MAIN(LocalizedTextTest)
#include "LocalizedTextTest.moc"
