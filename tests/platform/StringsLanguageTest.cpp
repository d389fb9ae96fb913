/*
 * Checks the translated string tables against the English one, the choice of language from four
 * environment values, and lookups after switching language. The first two tests read the tables
 * directly through Strings::table() and the two helpers at the end, so they don't depend on the
 * chosen language. The environment test is a pure function call fed by data rows and reads no real
 * environment variable. The last test changes the chosen language, which the whole process shares,
 * and cleanup() puts it back.
 */
#include "StringsLanguage.h"

#include "Strings.h"

#include <QRegularExpression>
#include <QTest>

// The languages of the strings table: each carries every key of the English
// table with the same placeholders, the environment chooses one as gettext
// would, and a key the chosen table lacks falls back to English.
class StringsLanguageTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and data row, also after a failed one, so German
    // can't leak into a test that expects English.
    void cleanup() { Strings::useLanguage("en"); }

    void everyLanguageHasEveryEnglishKey()
    {
        const auto english = Strings::table();
        for (const std::string_view language : Strings::languages()) {
            const auto other = Strings::table(language);
            QStringList missing;
            QStringList extra;
            for (const Strings::Entry& entry : english) {
                if (!contains(other, entry.key)) {
                    missing << QString::fromUtf8(entry.key.data(), qsizetype(entry.key.size()));
                }
            }
            // The reverse pass finds keys that English lacks, such as one left behind after a
            // rename or mistyped in a translation.
            for (const Strings::Entry& entry : other) {
                if (!contains(english, entry.key)) {
                    extra << QString::fromUtf8(entry.key.data(), qsizetype(entry.key.size()));
                }
            }
            const QByteArray name(language.data(), qsizetype(language.size()));
            // QVERIFY2 leaves the test function on failure, which is why the keys are gathered
            // first: one run then names the whole gap of a language.
            QVERIFY2(missing.isEmpty(),
                     qPrintable(name + " lacks: " + missing.join(", ").toUtf8()));
            QVERIFY2(extra.isEmpty(),
                     qPrintable(name + " has unknown: " + extra.join(", ").toUtf8()));
        }
    }

    void translationsKeepThePlaceholders()
    {
        // A translation that drops or adds a "%lld" or "%@" shows the wrong number.
        static const QRegularExpression placeholder(QStringLiteral("%(?:\\d+\\$)?(?:lld|@)"));
        // Positional forms count like plain ones, so a translation may turn "%lld %@" into "%2$@
        // %1$lld": both hold two placeholders.
        for (const std::string_view language : Strings::languages()) {
            for (const Strings::Entry& entry : Strings::table(language)) {
                const QString english = textIn("en", entry.key);
                const QString translated =
                    QString::fromUtf8(entry.text.data(), qsizetype(entry.text.size()));
                QCOMPARE(translated.count(placeholder), english.count(placeholder));
                QVERIFY2(!translated.isEmpty(), entry.key.data());
            }
        }
    }

    void languageFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("lcMessages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addRow("nothing set")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray("en");
        QTest::addRow("LANG German") << QByteArray() << QByteArray() << QByteArray()
                                     << QByteArray("de_DE.UTF-8") << QByteArray("de");
        // Territory, codeset and modifier are dropped: "de_CH.UTF-8@euro" comes down to "de".
        QTest::addRow("LANG Swiss German") << QByteArray() << QByteArray() << QByteArray()
                                           << QByteArray("de_CH.UTF-8@euro") << QByteArray("de");
        QTest::addRow("LANG French") << QByteArray() << QByteArray() << QByteArray()
                                     << QByteArray("fr_FR.UTF-8") << QByteArray("en");
        QTest::addRow("LC_MESSAGES before LANG")
            << QByteArray() << QByteArray() << QByteArray("de_AT.UTF-8")
            << QByteArray("en_US.UTF-8") << QByteArray("de");
        // LC_ALL alone says English here while both weaker variables say German, so "en" can come
        // from no other value.
        QTest::addRow("LC_ALL before LC_MESSAGES")
            << QByteArray() << QByteArray("en_GB.UTF-8") << QByteArray("de_DE.UTF-8")
            << QByteArray("de_DE.UTF-8") << QByteArray("en");
        QTest::addRow("LANGUAGE before all") << QByteArray("de") << QByteArray() << QByteArray()
                                             << QByteArray("en_US.UTF-8") << QByteArray("de");
        // The list is tried from the left: "fr" has no table, "de_DE" is shortened to "de" and
        // taken, and "en" is not reached.
        QTest::addRow("LANGUAGE list: first with a table")
            << QByteArray("fr:de_DE:en") << QByteArray() << QByteArray()
            << QByteArray("en_US.UTF-8") << QByteArray("de");
        // When no entry of the list has a table, the choice goes on to the locale variables
        // instead of straight to English.
        QTest::addRow("LANGUAGE without a table: the locale")
            << QByteArray("fr:it") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8")
            << QByteArray("de");
        // As in gettext, the C locale turns translation off, so LANGUAGE=de has no effect.
        QTest::addRow("LANGUAGE ignored under the C locale")
            << QByteArray("de") << QByteArray("C") << QByteArray() << QByteArray()
            << QByteArray("en");
    }

    void languageFromTheEnvironment()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, lcMessages);
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, chosen);
        // The std::string arguments are temporaries that die at the end of this statement, while
        // the result is read on the next one. languageFor() must therefore return a view of
        // something that outlives its arguments.
        const std::string_view result =
            Strings::languageFor(language.toStdString(), lcAll.toStdString(),
                                 lcMessages.toStdString(), lang.toStdString());
        QCOMPARE(QByteArray(result.data(), qsizetype(result.size())), chosen);
    }

    void lookUpInTheChosenLanguage()
    {
        QCOMPARE(Strings::text("settings"), QStringLiteral("Settings"));
        Strings::useLanguage("de");
        QCOMPARE(Strings::currentLanguage(), "de");
        QCOMPARE(Strings::text("settings"), QStringLiteral("Einstellungen"));
        QCOMPARE(Strings::format("days_ago_plural", {qint64(3)}), QStringLiteral("vor 3 Tagen"));
        // A key in neither the German nor the English table comes back as its own text.
        QCOMPARE(Strings::text("no_such_key"), QStringLiteral("no_such_key"));
        // An unknown language selects English; it does not keep the German chosen before.
        Strings::useLanguage("xx");
        QCOMPARE(Strings::currentLanguage(), "en");
        QCOMPARE(Strings::text("settings"), QStringLiteral("Settings"));
    }

private:
    static bool contains(std::span<const Strings::Entry> entries, std::string_view key)
    {
        // Compares keys directly because Strings::text() answers a missing key with the key itself
        // and so can't tell whether an entry exists.
        return std::any_of(entries.begin(), entries.end(),
                           [key](const Strings::Entry& e) { return e.key == key; });
    }

    static QString textIn(std::string_view language, std::string_view key)
    {
        for (const Strings::Entry& entry : Strings::table(language)) {
            if (entry.key == key) {
                return QString::fromUtf8(entry.text.data(), qsizetype(entry.text.size()));
            }
        }
        // An absent key gives a null string, which holds no placeholders.
        return {};
    }
};

QTEST_GUILESS_MAIN(StringsLanguageTest)
#include "StringsLanguageTest.moc"
