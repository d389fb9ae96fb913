/*
 * Feeds stored values of many kinds through a settings file and checks what the store or
 * StorePreferences makes of them. The table-driven tests share one path: a row's value goes
 * through storeWith(), which saves it, reopens the settings and builds a store whose getter is
 * compared with the expected result. The remaining tests call StorePreferences directly, or build
 * a store with no settings at all.
 */
#include "StorePreferences.h"

#include "StoreTestSupport.h"

#include <limits>
#include <QTest>

// Lets the optional travel as a test-data column through addColumn and QFETCH. The macro has to
// stand at global scope, ahead of its use.
Q_DECLARE_METATYPE(std::optional<qint64>)

// The preference keys as the store reads them at start-up: exact keys, the
// fallbacks for unusable values, and what survives a trip through the INI file.
class StorePreferencesTest : public QObject
{
    Q_OBJECT

private:
    // Stores `value` under `key`, writes the file and reads it back, then
    // builds a store from it.
    static std::unique_ptr<EventStore> storeWith(TempHome& home, const char* key,
                                                 const QVariant& value)
    {
        // An invalid QVariant stands for a missing key, so nothing is written. Passing it to
        // setValue would create the key.
        if (value.isValid()) {
            home.settings().setValue(QLatin1String(key), value);
        }
        // Without reopening, the getter could see the variant still held in memory instead of what
        // the file gives back.
        home.reopenSettings();
        return home.makeStore();
    }

    // QSet has no fixed order, so lists are compared in sorted form. Expected rows must therefore
    // be in alphabetical order: year and day stored is day, year expected.
    static QStringList sorted(const QSet<QString>& set)
    {
        QStringList list(set.cbegin(), set.cend());
        list.sort();
        return list;
    }

private slots:
    void storageMethod_data()
    {
        // The column is a QVariant so that rows can also hold lists, numbers or nothing.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addRow("iCloud") << QVariant(QStringLiteral("iCloud")) << "iCloud";
        QTest::addRow("local") << QVariant(QStringLiteral("local")) << "local";
        // Only the exact spelling selects iCloud. A different case or a leading space falls back
        // to local.
        QTest::addRow("other case") << QVariant(QStringLiteral("icloud")) << "local";
        QTest::addRow("upper case") << QVariant(QStringLiteral("ICLOUD")) << "local";
        QTest::addRow("padded") << QVariant(QStringLiteral(" iCloud")) << "local";
        QTest::addRow("missing") << QVariant() << "local";
        QTest::addRow("list") << QVariant(QStringList{"iCloud", "local"}) << "local";
        QTest::addRow("number") << QVariant(1) << "local";
    }

    void storageMethod()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        TempHome home;
        const auto store = storeWith(home, "storageMethod", stored);
        // rawValue() turns the enum back into its text, so the rows can state their results as
        // plain strings.
        QCOMPARE(rawValue(store->storageMethod()), expected);
    }

    void sortOrder_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addRow("manual") << QVariant(QStringLiteral("manual")) << "manual";
        QTest::addRow("latest first") << QVariant(QStringLiteral("latestFirst")) << "latestFirst";
        QTest::addRow("earliest first")
            << QVariant(QStringLiteral("earliestFirst")) << "earliestFirst";
        QTest::addRow("other case") << QVariant(QStringLiteral("Manual")) << "earliestFirst";
        QTest::addRow("all upper") << QVariant(QStringLiteral("LATESTFIRST")) << "earliestFirst";
        QTest::addRow("unknown") << QVariant(QStringLiteral("byName")) << "earliestFirst";
        QTest::addRow("empty") << QVariant(QString()) << "earliestFirst";
        QTest::addRow("missing") << QVariant() << "earliestFirst";
        // A number must not be taken as an index into the enum.
        QTest::addRow("number") << QVariant(2) << "earliestFirst";
    }

    void sortOrder()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        TempHome home;
        const auto store = storeWith(home, "sortOrder", stored);
        QCOMPARE(rawValue(store->sortOrder()), expected);
    }

    void enabledProgressPeriods_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("two") << QVariant(QStringList{"year", "day"}) << QStringList{"day", "year"};
        // An INI file gives a one-element list back as plain text.
        QTest::addRow("one") << QVariant(QStringList{"week"}) << QStringList{"week"};
        QTest::addRow("plain text") << QVariant(QStringLiteral("month")) << QStringList{"month"};
        // Names are kept as they are, with no check against a list of periods.
        QTest::addRow("unknown members kept")
            << QVariant(QStringList{"decade", "quarter"}) << QStringList{"decade", "quarter"};
        QTest::addRow("empty list") << QVariant(QStringList{}) << QStringList{};
        QTest::addRow("missing") << QVariant() << QStringList{};
        // Unlike the lone text above, a number gives no period at all, rather than a set holding
        // "3".
        QTest::addRow("number") << QVariant(3) << QStringList{};
        // One member that is not text voids the whole list, so the valid "year" is lost as well.
        QTest::addRow("mixed list")
            << QVariant(QVariantList{QStringLiteral("year"), 5}) << QStringList{};
        QTest::addRow("dictionary")
            << QVariant(QVariantMap{{"year", QStringLiteral("day")}}) << QStringList{};
    }

    void enabledProgressPeriods()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, expected);
        TempHome home;
        const auto store = storeWith(home, "enabledProgressPeriods", stored);
        QCOMPARE(sorted(store->enabledProgressPeriods()), expected);
    }

    void progressSortOrders_data()
    {
        QTest::addColumn<QVariant>("stored");
        // The day's position when the dictionary is used, none when voided.
        QTest::addColumn<std::optional<qint64>>("day");
        // Pairs the value under test with a year that is always valid. If day is bad, the result
        // must be empty and not just year 4, which shows that one bad entry voids the whole
        // dictionary.
        const auto map = [](const QVariant& value) {
            return QVariant(QVariantMap{{QStringLiteral("year"), qlonglong(4)},
                                        {QStringLiteral("day"), value}});
        };
        const std::optional<qint64> voided;
        QTest::addRow("64-bit") << map(qlonglong(7)) << std::optional<qint64>(7);
        QTest::addRow("int") << map(7) << std::optional<qint64>(7);
        QTest::addRow("unsigned") << map(7u) << std::optional<qint64>(7);
        QTest::addRow("digits as text") << map(QStringLiteral("7")) << std::optional<qint64>(7);
        QTest::addRow("signed text") << map(QStringLiteral("+7")) << std::optional<qint64>(7);
        QTest::addRow("negative text") << map(QStringLiteral("-7")) << std::optional<qint64>(-7);
        QTest::addRow("fraction") << map(7.5) << voided;
        // The type decides, not the value: 7.0 is refused although it is whole.
        QTest::addRow("whole double") << map(7.0) << voided;
        // QVariant would convert true to 1, so a plain conversion is not enough here.
        QTest::addRow("bool") << map(true) << voided;
        QTest::addRow("word") << map(QStringLiteral("seven")) << voided;
        // QString's own number parsing skips surrounding spaces, so this row demands a stricter
        // check.
        QTest::addRow("padded text") << map(QStringLiteral(" 7")) << voided;
        QTest::addRow("text with fraction") << map(QStringLiteral("7.0")) << voided;
        // This is 2^63, one more than the largest qint64, 9223372036854775807.
        QTest::addRow("text past 64 bits") << map(QStringLiteral("9223372036854775808")) << voided;
        // Unsigned values are judged by range: 7u above is accepted, while this one does not fit
        // into a qint64.
        QTest::addRow("unsigned past 64 bits")
            << map(std::numeric_limits<qulonglong>::max()) << voided;
        QTest::addRow("list") << map(QStringList{"7"}) << voided;
        QTest::addRow("null") << map(QVariant()) << voided;
        QTest::addRow("hash") << QVariant(QVariantHash{{"year", qlonglong(4)}, {"day", 7}})
                              << std::optional<qint64>(7);
        QTest::addRow("not a dictionary") << QVariant(QStringLiteral("year=4")) << voided;
        QTest::addRow("missing") << QVariant() << voided;
    }

    void progressSortOrders()
    {
        QFETCH(QVariant, stored);
        QFETCH(std::optional<qint64>, day);
        TempHome home;
        const auto store = storeWith(home, "progressSortOrders", stored);
        // With day 7 the store must return year 4 and day 7. With no day it must return an empty
        // hash.
        const QHash<QString, qint64> expected =
            day ? QHash<QString, qint64>{{"year", 4}, {"day", *day}} : QHash<QString, qint64>{};
        QCOMPARE(store->progressSortOrders(), expected);
    }

    void wholeNumberValues()
    {
        // The lowest qint64 has no positive counterpart, so parsing the digits first and negating
        // afterwards would overflow.
        QCOMPARE(StorePreferences::wholeNumber(QStringLiteral("-9223372036854775808")),
                 std::optional<qint64>(std::numeric_limits<qint64>::min()));
        QCOMPARE(StorePreferences::wholeNumber(QByteArray("12")), std::optional<qint64>(12));
        QCOMPARE(StorePreferences::wholeNumber(QStringLiteral("")), std::nullopt);
        QCOMPARE(StorePreferences::wholeNumber(QStringLiteral("-")), std::nullopt);
        // Only decimal digits count. Parsing with automatic base detection would read this as 16.
        QCOMPARE(StorePreferences::wholeNumber(QStringLiteral("0x10")), std::nullopt);
    }

    void writtenValuesSurviveTheFile()
    {
        TempHome home;
        StorePreferences preferences(&home.settings());
        preferences.setStorageMethod(StorageMethod::iCloud);
        preferences.setSortOrder(SortOrder::manual);
        // A single period is the delicate case, since the file returns a one-element list as plain
        // text and the getter has to turn it back into a set.
        preferences.setEnabledProgressPeriods({"quarter"});
        preferences.setProgressSortOrders({{"quarter", 3}, {"year", -2}});
        home.reopenSettings();
        // Reads through a second object made after the reopening, so nothing remembered by the
        // writer can satisfy the checks.
        const StorePreferences reread(&home.settings());
        QCOMPARE(reread.storageMethod(), StorageMethod::iCloud);
        QCOMPARE(reread.sortOrder(), SortOrder::manual);
        QCOMPARE(reread.enabledProgressPeriods(), std::optional<QSet<QString>>({"quarter"}));
        // The extra parentheses keep the commas in the template arguments from splitting the
        // macro's arguments.
        QCOMPARE(reread.progressSortOrders(),
                 (std::optional<QHash<QString, qint64>>({{"quarter", 3}, {"year", -2}})));
        // The documented kinds: text, a list of texts and a dictionary.
        QCOMPARE(home.settings().value("sortOrder").typeId(), QMetaType::QString);
        QCOMPARE(home.settings().value("progressSortOrders").typeId(), QMetaType::QVariantMap);
    }

    void emptySetReadsBackAsEmpty()
    {
        TempHome home;
        StorePreferences preferences(&home.settings());
        preferences.setEnabledProgressPeriods({"year", "day"});
        // The empty set has to overwrite the two periods stored just before, not leave them in
        // place.
        preferences.setEnabledProgressPeriods({});
        home.reopenSettings();
        const StorePreferences reread(&home.settings());
        // The fallback holds "x" so that a missing value fails the test. Only a stored, readable
        // empty set compares equal.
        QCOMPARE(reread.enabledProgressPeriods().value_or(QSet<QString>{"x"}), QSet<QString>{});
    }

    void noSettingsMeansDefaults()
    {
        TempHome home;
        // With a null settings pointer the store starts from its defaults.
        EventStore store(nullptr, home.home());
        QCOMPARE(store.storageMethod(), StorageMethod::local);
        QCOMPARE(store.sortOrder(), SortOrder::earliestFirst);
        // Day starts switched off, so one toggle turns it on, and the store has to remember that
        // without any settings to write to.
        store.toggleProgress(TimeProgressPeriod::day);
        QCOMPARE(store.enabledProgressPeriods(), QSet<QString>{"day"});
    }
};

QTEST_GUILESS_MAIN(StorePreferencesTest)
#include "StorePreferencesTest.moc"
