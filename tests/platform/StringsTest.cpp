// The strings table and our own format filler.

#include "Strings.h"

#include "StringsTable.h"

#include <algorithm>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using Strings::Argument;

// Every key the screens, the model and the store look up. This list is the one
// checklist: a key used anywhere must be here and in the table.
static constexpr std::string_view kUsedKeys[] = {
    // enumerations
    "unit_day",
    "unit_week",
    "unit_month",
    "unit_year",
    "repeat_none",
    "repeat_daily",
    "repeat_weekly",
    "repeat_monthly",
    "repeat_yearly",
    "reminder_none",
    "reminder_on_day",
    "reminder_day_before",
    "reminder_week_before",
    "progress_year",
    "progress_quarter",
    "progress_month",
    "progress_week",
    "progress_day",
    "sort_manual",
    "sort_earliest_first",
    "sort_latest_first",
    // shared chrome and toolbar
    "back",
    "search",
    "clear",
    "no_events_yet",
    "add_event_button",
    "settings",
    "sort",
    "add_event",
    "date",
    "time_progress",
    "kestrum",
    // list and row
    "edit",
    "clone",
    "delete",
    "·",
    "%lld",
    "%@",
    "%lld %@ %@",
    "remaining",
    "ago",
    "day_singular",
    "day_plural",
    "week_singular",
    "week_plural",
    "month_singular",
    "month_plural",
    "year_singular",
    "year_plural",
    // detail
    "event_details",
    "days_remaining",
    "today",
    "in_days",
    "in_days_plural",
    "days_ago",
    "days_ago_plural",
    "in_weeks",
    "in_weeks_plural",
    "weeks_ago",
    "weeks_ago_plural",
    "in_months",
    "in_months_plural",
    "months_ago",
    "months_ago_plural",
    "in_years",
    "in_years_plural",
    "years_ago",
    "years_ago_plural",
    // form and icon sources
    "edit_date",
    "new_date",
    "event_name",
    "type_name",
    "unit",
    "repeat",
    "reminder",
    "save",
    "choose_image",
    "fetch_favicon",
    "remove_image",
    "example.com",
    "favicon_invalid_url",
    "favicon_not_found",
    "not_a_picture",
    // time progress
    "custom_progress",
    "yearly",
    "quarterly",
    "monthly",
    "weekly",
    "daily",
    "passed",
    "progress",
    "remove",
    "%@ %@",
    "%@ · %lldd/%lldd · %@",
    "%@ · %lld min/%lld min · %@",
    // settings, export and import
    "settings_title",
    "general",
    "launch_at_login",
    "data",
    "storage",
    "local",
    "icloud",
    "icloud_not_available",
    "export_json",
    "import_json",
    "import_keep_failed",
    "imported_kept",
    "about",
    "app_name",
    "app_description",
    "quit_app",
    "switched_to_icloud",
    "switched_to_local",
    "failed_to_encode",
    "exported",
    "export_failed",
    "imported",
    "import_failed",
};

// The keys whose text is filled with exactly one whole number.
static constexpr std::string_view kCountKeys[] = {
    "in_days",   "in_days_plural",   "days_ago",   "days_ago_plural",
    "in_weeks",  "in_weeks_plural",  "weeks_ago",  "weeks_ago_plural",
    "in_months", "in_months_plural", "months_ago", "months_ago_plural",
    "in_years",  "in_years_plural",  "years_ago",  "years_ago_plural",
    "%lld",
};

// Each X_data() slot fills the rows for the slot X(), which QtTest pairs by name and runs once per
// row. The tests fall in two groups: those that hold the table against the key lists above and the
// sources, and those that pin down how fill() reads a format.
class StringsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyUsedKeyHasAText_data();
    void everyUsedKeyHasAText();
    void keysLookedUpInTheSourcesExist();
    void countTextsHoldOneNumber_data();
    void countTextsHoldOneNumber();
    void tableTextsAreNotEmpty();
    void missingKeyShowsTheKey_data();
    void missingKeyShowsTheKey();
    void fill_data();
    void fill();
    void fillWithManyArguments();
    void formatLooksUpAndFills();
};

void StringsTest::everyUsedKeyHasAText_data()
{
    QTest::addColumn<QString>("key");
    for (std::string_view key : kUsedKeys) {
        const QString text = QString::fromUtf8(key.data(), qsizetype(key.size()));
        // The key goes in as an argument, not as the format, since addRow() formats like printf
        // and a key such as "%lld" would be taken for a conversion.
        QTest::addRow("%s", qPrintable(text)) << text;
    }
}

void StringsTest::everyUsedKeyHasAText()
{
    QFETCH(QString, key);
    const QByteArray utf8 = key.toUtf8();
    const auto table = Strings::table();
    // A lookup through Strings::text() would prove nothing, as a missing key also yields a text,
    // namely the key.
    const bool found = std::any_of(table.begin(), table.end(), [&](const Strings::Entry& entry) {
        return entry.key == std::string_view(utf8.constData(), size_t(utf8.size()));
    });
    QVERIFY2(found, "key missing from the strings table");
}

void StringsTest::keysLookedUpInTheSourcesExist()
{
    // Catches a key added to a screen but not to the table, as long as it is
    // looked up literally: Strings::text("key") in C++, Tr.text("key") (or
    // Strings.text) from QML.
    static const QRegularExpression lookup(
        QStringLiteral("(?:Strings(?:::|\\.)|\\bTr\\.)(?:text|format)\\(\\s*\"([^\"\\\\]*)\""));
    QStringList missing;
    int found = 0;
    // KESTRUM_SOURCE_DIR has to be defined by the build as a string literal, because it is joined
    // to "/src" at compile time.
    QDirIterator files(QStringLiteral(KESTRUM_SOURCE_DIR "/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Comments may show a lookup as an example; only code counts.
        static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
        // The pattern stops before the newline, so the code on the following lines stays. The
        // lookup pattern allows white space after the bracket, newlines included, and so also
        // finds a key written on the line below the call.
        const QString source = QString::fromUtf8(file.readAll()).remove(comment);
        // Capture 1 is the text between the quotes: Tr.text("save") gives "save". A literal with a
        // backslash in it does not match, and neither does a key held in a variable.
        for (const QRegularExpressionMatch& match : lookup.globalMatch(source)) {
            ++found;
            const QByteArray key = match.captured(1).toUtf8();
            const std::string_view wanted(key.constData(), size_t(key.size()));
            // Some keys are their own text ("%lld", "·"), so ask the table itself.
            const auto entries = Strings::table();
            if (std::none_of(entries.begin(), entries.end(),
                             [&](const Strings::Entry& entry) { return entry.key == wanted; })) {
                // The two-argument arg() replaces both markers in one pass, so a percent sign
                // inside the key is not taken for a marker itself.
                missing << QStringLiteral("%1 (%2)").arg(match.captured(1), file.fileName());
            }
        }
    }
    // Without this check a wrong or empty folder would leave the missing list empty, and the test
    // would pass having looked at nothing.
    QVERIFY2(found > 0, "no lookups found: has the source folder moved?");
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void StringsTest::countTextsHoldOneNumber_data()
{
    QTest::addColumn<QString>("key");
    for (std::string_view key : kCountKeys) {
        const QString text = QString::fromUtf8(key.data(), qsizetype(key.size()));
        QTest::addRow("%s", qPrintable(text)) << text;
    }
}

void StringsTest::countTextsHoldOneNumber()
{
    QFETCH(QString, key);
    const QByteArray utf8 = key.toUtf8();
    // If "in_days" were missing, its own name would come back, hold no "%lld" and fail the next
    // check.
    const QString text = Strings::text(std::string_view(utf8.constData(), size_t(utf8.size())));
    QCOMPARE(text.count(QStringLiteral("%lld")), 1);
    // Together with the check above, this rules out a second placeholder of another kind and an
    // escaped "%%": the one percent sign belongs to "%lld". The singular texts are held to this
    // too, so their 1 comes from the argument.
    QCOMPARE(text.count(u'%'), 1);
    QVERIFY(Strings::fill(text, {qint64(42)}).contains(QStringLiteral("42")));
}

void StringsTest::tableTextsAreNotEmpty()
{
    for (const Strings::Entry& entry : Strings::table()) {
        QVERIFY2(!entry.text.empty(), entry.key.data());
    }
}

void StringsTest::missingKeyShowsTheKey_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addRow("unknown") << QByteArray("no_such_key");
    // A null byte array makes an empty key, and QCOMPARE treats null and empty strings as equal,
    // so the expected text is simply empty.
    QTest::addRow("empty") << QByteArray();
    // "!" sorts before the listed keys by byte value and the bytes of the next row sort after
    // them, which covers the spots where a search in a sorted table could run off either end.
    QTest::addRow("before the first") << QByteArray("!");
    QTest::addRow("after the last") << QByteArray("\xc3\xbf\xc3\xbf");
    // Matching is on the whole key: "unit_" begins several keys but is none.
    QTest::addRow("prefix of a key") << QByteArray("unit_");
    QTest::addRow("letter case") << QByteArray("Unit_Day");
}

void StringsTest::missingKeyShowsTheKey()
{
    QFETCH(QByteArray, key);
    QCOMPARE(Strings::text(std::string_view(key.constData(), size_t(key.size()))),
             QString::fromUtf8(key));
}

void StringsTest::fill_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<QVariant>>("arguments"); // qlonglong or QString
    QTest::addColumn<QString>("expected");

    using L = QList<QVariant>;
    // The cast matters: fill() below looks for the qlonglong type and turns other values into
    // text.
    const QVariant three = qlonglong(3);
    const QVariant days = QStringLiteral("days");
    const QVariant ago = QStringLiteral("ago");

    QTest::addRow("plain text") << "no placeholders" << L{} << "no placeholders";
    QTest::addRow("empty") << "" << L{three} << "";
    QTest::addRow("integer") << "in %lld days" << L{three} << "in 3 days";
    // The smallest value is written as a subtraction because 9223372036854775808 without its sign
    // does not fit a long long.
    QTest::addRow("negative and huge")
        << "%lld|%lld" << L{qlonglong(-9223372036854775807LL - 1), qlonglong(9223372036854775807LL)}
        << "-9223372036854775808|9223372036854775807";
    QTest::addRow("row value") << "%lld %@ %@" << L{three, days, ago} << "3 days ago";
    // In "%lldd" the conversion ends after "%lld" and the last d is plain text, so 12 becomes
    // "12d".
    QTest::addRow("progress line")
        << "%@ · %lldd/%lldd · %@"
        << L{QStringLiteral("Monthly"), qlonglong(12), qlonglong(31), QStringLiteral("passed")}
        << "Monthly · 12d/31d · passed";
    QTest::addRow("percent") << "100%% done" << L{} << "100% done";
    // The shorter forms take the same 64-bit argument as "%lld".
    QTest::addRow("short integer forms") << "%d and %ld" << L{three, three} << "3 and 3";
    // Positions count from 1: "%2$@" takes "days" and "%1$lld" takes 3.
    QTest::addRow("positional") << "%2$@ %1$lld" << L{three, days} << "days 3";
    QTest::addRow("positional repeated") << "%1$@%1$@" << L{ago} << "agoago";
    // A positional placeholder does not advance the running position. After "%2$@" has shown
    // "days", the plain "%@" still takes the first argument, 3.
    QTest::addRow("positional leaves order alone") << "%2$@ %@" << L{three, days} << "days 3";
    // A placeholder without an argument becomes empty, while the text around it stays.
    QTest::addRow("missing arguments") << "a%lld b%@ c" << L{} << "a b c";
    QTest::addRow("too many arguments") << "%@" << L{days, ago, three} << "days";
    // The type of the argument decides how it is shown, not the letter of the conversion, so a
    // mismatch prints the value instead of misreading it as C's printf would.
    QTest::addRow("text in integer place") << "%lld" << L{days} << "days";
    QTest::addRow("integer in text place") << "%@" << L{three} << "3";
    QTest::addRow("lone percent at end") << "100%" << L{three} << "100%";
    // Unknown conversions stay in the text letter for letter, "%n" and the lone percent signs
    // included.
    QTest::addRow("unknown conversions") << "%s %x %n %p %" << L{days} << "%s %x %n %p %";
    QTest::addRow("width is not supported") << "%5d" << L{three} << "%5d";
    // A well-formed placeholder whose position has no argument vanishes, which differs from the
    // malformed ones further down that stay visible. The same holds for position 4 with one
    // argument.
    QTest::addRow("position zero") << "%0$@|" << L{days} << "|";
    QTest::addRow("position past the end") << "%4$@|" << L{days} << "|";
    // Twenty nines exceed even an unsigned 64-bit number. The position must count as past the end
    // and not wrap round to one that exists.
    QTest::addRow("huge position") << "%99999999999999999999$lld|" << L{three} << "|";
    // Without a conversion after the dollar sign this is no placeholder, so it stays as text
    // although argument 1 exists.
    QTest::addRow("dollar without conversion") << "%1$" << L{three} << "%1$";
    QTest::addRow("digits without dollar") << "%12" << L{three} << "%12";
    // The digit is an Arabic-Indic one. QChar::isDigit() would accept it, but positions are made
    // of ASCII digits, so the text is left alone.
    QTest::addRow("non-ASCII digits") << "%١$@" << L{days} << "%١$@";
    // Read from the left: "%%" gives a percent sign, "%@" gives "days", and the last "%%" gives
    // another percent sign.
    QTest::addRow("percent before percent-escape") << "%%%@%%" << L{days} << "%days%";
    // Inserted text is not scanned again. An event name with "%@" in it appears as typed and does
    // not use up the next argument.
    QTest::addRow("argument holding placeholders")
        << "%@ %@" << L{QStringLiteral("%@%lld%%"), days} << "%@%lld%% days";
    QTest::addRow("unicode around") << "« %@ »" << L{QStringLiteral("🎉")} << "« 🎉 »";
}

void StringsTest::fill()
{
    QFETCH(QString, format);
    QFETCH(QList<QVariant>, arguments);
    QFETCH(QString, expected);

    // fill() takes an initializer list; up to four arguments cover every text.
    QList<Argument> values;
    for (const QVariant& value : arguments) {
        if (value.typeId() == QMetaType::LongLong) {
            values.append(value.toLongLong());
        } else {
            values.append(value.toString());
        }
    }
    // Pads the list to four so that the indexes used below exist. The padding itself is not passed
    // on, because the switch goes by the size of the row's own list.
    values.resize(4, Argument(QString()));
    QString result;
    // The length of an initializer list is fixed at compile time, hence one call per count.
    // Passing the padded values instead would hide the cases with too few arguments.
    switch (arguments.size()) {
    case 0:
        result = Strings::fill(format, {});
        break;
    case 1:
        result = Strings::fill(format, {values[0]});
        break;
    case 2:
        result = Strings::fill(format, {values[0], values[1]});
        break;
    case 3:
        result = Strings::fill(format, {values[0], values[1], values[2]});
        break;
    // Stands for four arguments; a row with more would have the rest cut off by the resize above.
    default:
        result = Strings::fill(format, {values[0], values[1], values[2], values[3]});
        break;
    }
    QCOMPARE(result, expected);
}

void StringsTest::fillWithManyArguments()
{
    // A long hostile format must neither crash nor grow without bound.
    QString format;
    // Each round ends in a single percent sign, which joins the first one of the next round into
    // "%%". The "@" after it is then plain text, so the rounds after the first read differently
    // from it.
    for (int i = 0; i < 2000; ++i) {
        format += QStringLiteral("%@%lld%%%1$@%%%999$lld%");
    }
    const QString result = Strings::fill(format, {QStringLiteral("x"), qint64(7)});
    // The 23 characters of a round, 46000 in total, shrink to about 5 each, so the limit of twice
    // the format leaves ample room and still catches runaway growth.
    QVERIFY(result.size() < format.size() * 2);
    // The first round gives x, 7, a percent sign, x from position 1 and a percent sign; position
    // 999 adds nothing.
    QVERIFY(result.startsWith(QStringLiteral("x7%x%")));
}

void StringsTest::formatLooksUpAndFills()
{
    QCOMPARE(Strings::format("in_days_plural", {qint64(5)}), QStringLiteral("in 5 days"));
    QCOMPARE(Strings::format("days_ago", {qint64(1)}), QStringLiteral("1 day ago"));
    // The key is its own text here, and an argument may itself be the result of a lookup.
    QCOMPARE(Strings::format("%lld %@ %@",
                             {qint64(2), QStringLiteral("weeks"), Strings::text("remaining")}),
             QStringLiteral("2 weeks remaining"));
    // The fallback text is filled as well: the missing key comes back as it is, and its "%lld"
    // becomes 9.
    QCOMPARE(Strings::format("not_a_key %lld", {qint64(9)}), QStringLiteral("not_a_key 9"));
}

QTEST_GUILESS_MAIN(StringsTest)
#include "StringsTest.moc"
