/*
 * Checks pure functions with tables of input and expected output: most tests have a _data function
 * that fills the rows, and a partner that fetches one row and compares. The shared state is the
 * static Clock, whose time, locale and zone decide how dates read. Qt Test calls a _data function
 * before init, so whatever a table computes from the clock or the strings sees the state left by
 * the test before it. The diff is checked twice, by step counts on chosen cases and by its end
 * result on shuffled lists.
 */
#include "Clock.h"
#include "ListDiff.h"
#include "ListLayout.h"
#include "ListRowText.h"
#include "ListSearch.h"
#include "ListTestData.h"
#include "Strings.h"

#include <QTest>

using namespace ListTestData;

// The main list's rules that do not need a store: row texts, heights, drop
// offsets, search and the row diff.
class ListRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, so each starts at noon UTC on 5 March 2026 in en_US, whatever
    // the row before it changed.
    void init()
    {
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
        Clock::setLocale("en_US");
        Clock::setTimeZone("UTC");
    }
    // Only the time is reset here; locale and zone stay as they are until the next init.
    void cleanup() { Clock::resetNow(); }

    // Only a count of exactly 1 takes the singular key. Zero is plural, and so is 21, which guards
    // against a rule that looks at the last digit.
    void unitWordKey_data()
    {
        QTest::addColumn<EventUnit>("unit");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("key");
        QTest::addRow("0 days") << EventUnit::day << qint64(0) << "day_plural";
        QTest::addRow("1 day") << EventUnit::day << qint64(1) << "day_singular";
        QTest::addRow("2 days") << EventUnit::day << qint64(2) << "day_plural";
        QTest::addRow("1 week") << EventUnit::week << qint64(1) << "week_singular";
        QTest::addRow("5 weeks") << EventUnit::week << qint64(5) << "week_plural";
        QTest::addRow("1 month") << EventUnit::month << qint64(1) << "month_singular";
        QTest::addRow("11 months") << EventUnit::month << qint64(11) << "month_plural";
        QTest::addRow("1 year") << EventUnit::year << qint64(1) << "year_singular";
        QTest::addRow("21 years") << EventUnit::year << qint64(21) << "year_plural";
    }
    void unitWordKey()
    {
        QFETCH(EventUnit, unit);
        QFETCH(qint64, count);
        QFETCH(QString, key);
        QCOMPARE(QString::fromLatin1(ListRowText::unitWordKey(unit, count)), key);
    }

    // The repeat's name and the separator come from the same helpers the app uses, so these rows
    // check how the parts are joined and not their wording. The date is spelled out, which ties it
    // to the en_US format set in init.
    void subtitle_data()
    {
        QTest::addColumn<EventRepeat>("repeat");
        QTest::addColumn<QString>("expected");
        const QString date = QStringLiteral("Mar 15, 2026");
        QTest::addRow("no repeat: date alone") << EventRepeat::noRepeat << date;
        QTest::addRow("yearly") << EventRepeat::yearly
                                << displayName(EventRepeat::yearly) + u' ' + Strings::text("·") +
                                       u' ' + date;
        QTest::addRow("daily") << EventRepeat::daily
                               << displayName(EventRepeat::daily) + u' ' + Strings::text("·") +
                                      u' ' + date;
    }
    void subtitle()
    {
        QFETCH(EventRepeat, repeat);
        QFETCH(QString, expected);
        Event e = namedEvent(QStringLiteral("Trip"));
        e.repeatRule = repeat;
        // The date shown comes from the second argument, not from the event, so the caller decides
        // which occurrence a repeating event displays.
        QCOMPARE(ListRowText::subtitle(e, QDateTime(QDate(2026, 3, 15), QTime(9, 0), Qt::UTC)),
                 expected);
    }

    // 23:30 UTC on 15 March is 00:30 on 16 March in Berlin, one hour ahead, so the zone changes
    // the day while the locale changes the wording and order.
    void subtitleFollowsLocaleAndZone()
    {
        const Event e = namedEvent(QStringLiteral("Trip"));
        const QDateTime lateEvening(QDate(2026, 3, 15), QTime(23, 30), Qt::UTC);
        QCOMPARE(ListRowText::subtitle(e, lateEvening), QStringLiteral("Mar 15, 2026"));
        Clock::setTimeZone("Europe/Berlin");
        Clock::setLocale("de_DE");
        QCOMPARE(ListRowText::subtitle(e, lateEvening), QStringLiteral("16. März 2026"));
        // Cleanup does not restore these, and counts_data runs before the next init, so without
        // these two lines that table would be built under the German locale and the Berlin zone.
        Clock::setLocale("en_US");
        Clock::setTimeZone("UTC");
    }

    // The sign picks the direction word and is dropped from the number: -3 days gives "3" as count
    // text and "3", the plural day word and "ago" for accessibility. Zero counts as remaining.
    void counts_data()
    {
        QTest::addColumn<qint64>("signedCount");
        QTest::addColumn<EventUnit>("unit");
        QTest::addColumn<QString>("countText");
        QTest::addColumn<QString>("accessibility");
        // Passing the three texts in one arg call fills the places in a single pass, so a percent
        // sign inside a translated word could not be taken for a placeholder.
        auto value = [](const char* count, const char* unitKey, const char* directionKey) {
            return QStringLiteral("%1 %2 %3")
                .arg(QString::fromLatin1(count), Strings::text(unitKey),
                     Strings::text(directionKey));
        };
        QTest::addRow("today") << qint64(0) << EventUnit::day << "0"
                               << value("0", "day_plural", "remaining");
        QTest::addRow("3 days ahead")
            << qint64(3) << EventUnit::day << "3" << value("3", "day_plural", "remaining");
        QTest::addRow("3 days ago")
            << qint64(-3) << EventUnit::day << "3" << value("3", "day_plural", "ago");
        // The singular is chosen from the size without the sign: -1 week still reads as one week,
        // not as a plural.
        QTest::addRow("a week ago")
            << qint64(-1) << EventUnit::week << "1" << value("1", "week_singular", "ago");
        QTest::addRow("a year ahead")
            << qint64(1) << EventUnit::year << "1" << value("1", "year_singular", "remaining");
    }
    void counts()
    {
        QFETCH(qint64, signedCount);
        QFETCH(EventUnit, unit);
        QFETCH(QString, countText);
        QFETCH(QString, accessibility);
        QCOMPARE(ListRowText::countText(signedCount), countText);
        QCOMPARE(ListRowText::accessibilityValue(signedCount, unit), accessibility);
    }

    // The fraction is cut, not rounded: 0.999 is 99.9 percent and shows "99%", so "100%" is not
    // shown before the period is over. One day of 365 is about 0.27 percent and shows "0%".
    void percentage_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::addRow("0") << 0.0 << "0%";
        QTest::addRow("truncates 0.4299") << 0.4299 << "42%";
        QTest::addRow("truncates 0.999") << 0.999 << "99%";
        QTest::addRow("whole") << 1.0 << "100%";
        QTest::addRow("one of 365") << 1.0 / 365 << "0%";
    }
    void percentage()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(ListRowText::percentageText(fraction), text);
    }

    // The height is a top part of 36, or 75 with the search bar, plus 48 for each progress row, 54
    // for each event row and 10 at the end. Two progress rows and three events give 36 + 96 + 162
    // + 10 = 304. An empty list keeps the fixed parts, 36 + 10 = 46.
    void listHeight_data()
    {
        QTest::addColumn<int>("progressRows");
        QTest::addColumn<int>("eventRows");
        QTest::addColumn<bool>("searchBar");
        QTest::addColumn<double>("height");
        QTest::addRow("nothing") << 0 << 0 << false << 46.0;
        QTest::addRow("2 progress, 3 events") << 2 << 3 << false << 304.0;
        QTest::addRow("3 events") << 0 << 3 << false << 208.0;
        QTest::addRow("4 events, search bar") << 0 << 4 << true << 301.0;
        // At most twelve rows add height: 75 + 12 x 54 + 10 = 733, however many events follow.
        QTest::addRow("20 events count 12") << 0 << 20 << true << 733.0;
        // The limit of twelve covers both kinds of row in list order: five progress rows leave
        // space for seven of the ten events, giving 75 + 240 + 378 + 10 = 703.
        QTest::addRow("5 progress then 10 events")
            << 5 << 10 << true << 75 + 5 * 48 + 7 * 54 + 10.0;
    }
    void listHeight()
    {
        QFETCH(int, progressRows);
        QFETCH(int, eventRows);
        QFETCH(bool, searchBar);
        QFETCH(double, height);
        QList<ListItem> list;
        for (int i = 0; i < progressRows; ++i) {
            // The remainder keeps the cast within the values 0 to 4, so a table row asking for
            // more than five progress rows would repeat periods.
            list.append(ListItem::fromPeriod(TimeProgressPeriod(i % 5)));
        }
        for (int i = 0; i < eventRows; ++i) {
            list.append(ListItem::fromEvent(namedEvent(QStringLiteral("e"))));
        }
        QCOMPARE(ListLayout::listHeight(list, searchBar), height);
    }

    // These functions give the height the list will have after the change, worked out from the
    // items as they are before it. The search bar therefore has to be judged by the new number of
    // events: it is there with four and absent with three.
    void heightsBeforeCloneAndDelete()
    {
        const QList<Event> three = events({"A", "B", "C"});
        // Cloning the third event brings the search bar: 75 + 4 x 54 + 10.
        QCOMPARE(ListLayout::heightBeforeClone(items(three), 3), 301.0);
        const QList<Event> four = events({"A", "B", "C", "D"});
        // Deleting one of four takes the search bar away: 36 + 3 x 54 + 10.
        QCOMPARE(ListLayout::heightBeforeDelete(items(four), four[1].idText()), 208.0);
        // An id that is not there leaves the rows and the search bar.
        QCOMPARE(ListLayout::heightBeforeDelete(items(four), QStringLiteral("nope")),
                 75 + 4 * 54 + 10.0);
        // A repeated id goes with all its rows: five rows become three, and
        // the search bar goes too.
        QList<Event> repeated = four;
        // The list is now A, B, B, C, D. Removing B takes two rows, which leaves 36 + 3 x 54 + 10
        // = 208; subtracting a single row would leave four rows and keep the search bar.
        repeated.insert(2, four[1]);
        QCOMPARE(ListLayout::heightBeforeDelete(items(repeated), four[1].idText()), 208.0);
        // Twelve rows already fill the panel: cloning does not grow it.
        QList<Event> twelve;
        for (int i = 0; i < 12; ++i) {
            twelve.append(namedEvent(QStringLiteral("e")));
        }
        // Both sides come to 733, since a thirteenth row is past the limit and the search bar is
        // already showing.
        QCOMPARE(ListLayout::heightBeforeClone(items(twelve), 12),
                 ListLayout::listHeight(items(twelve), true));
    }

    // Only the row under the drag moves aside, and the sign tells where the dragged row came from:
    // positive when it stands above the target in the order a, b, c, negative when it stands
    // below.
    void dropTargetOffset_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dragging");
        QTest::addColumn<QString>("target");
        QTest::addColumn<double>("offset");
        QTest::addRow("no drag") << "c"
                                 << ""
                                 << "c" << 0.0;
        QTest::addRow("no target") << "c"
                                   << "a"
                                   << "" << 0.0;
        QTest::addRow("dragged row itself") << "a"
                                            << "a"
                                            << "a" << 0.0;
        QTest::addRow("not the target") << "b"
                                        << "a"
                                        << "c" << 0.0;
        QTest::addRow("dragged from above") << "c"
                                            << "a"
                                            << "c" << 16.2;
        QTest::addRow("dragged from below") << "a"
                                            << "c"
                                            << "a" << -16.2;
        // "x" is not in the list, as when the dragged row is deleted during the drag. With no
        // position to compare there is no direction, so the target stays put.
        QTest::addRow("dragged row gone") << "b"
                                          << "x"
                                          << "b" << 0.0;
    }
    void dropTargetOffset()
    {
        QFETCH(QString, item);
        QFETCH(QString, dragging);
        QFETCH(QString, target);
        QFETCH(double, offset);
        QCOMPARE(ListLayout::dropTargetOffset(item, {"a", "b", "c"}, dragging, target), offset);
    }

    // Progress rows pass every search, even "zzz", and stay in their places among the matching
    // events. Event names are compared without regard to case or accents, so "cafe" finds both
    // "CAFÉ Opening" and "Café crème day".
    void search()
    {
        const QList<ListItem> list{
            ListItem::fromPeriod(TimeProgressPeriod::year),
            ListItem::fromEvent(namedEvent(QStringLiteral("CAFÉ Opening"))),
            ListItem::fromEvent(namedEvent(QStringLiteral("Dentist"))),
            ListItem::fromPeriod(TimeProgressPeriod::day),
            ListItem::fromEvent(namedEvent(QStringLiteral("Café crème day"))),
        };
        // Names events by their title and progress rows by their fixed id, so the expected lists
        // can be written as plain text.
        auto ids = [](const QList<ListItem>& l) {
            QStringList out;
            for (const ListItem& i : l) {
                out.append(i.kind() == ListItem::Kind::event ? i.event().name : i.id());
            }
            return out;
        };
        QCOMPARE(ListSearch::filter(list, {}), list);
        QCOMPARE(ids(ListSearch::filter(list, QStringLiteral("cafe"))),
                 QStringList({"progress-year", "CAFÉ Opening", "progress-day", "Café crème day"}));
        QCOMPARE(ids(ListSearch::filter(list, QStringLiteral("zzz"))),
                 QStringList({"progress-year", "progress-day"}));
        // Not trimmed: a trailing space must match a space in the name.
        QCOMPARE(ids(ListSearch::filter(list, QStringLiteral("dentist "))),
                 QStringList({"progress-year", "progress-day"}));
    }

    // The counts are of steps, not rows: neighbouring rows removed or inserted together make one
    // step, so filling an empty list with three rows is one insert, while removing "b" and "d"
    // from a, b, c, d takes two removes.
    void diff_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("inserts");
        QTest::addRow("same") << QStringList{"a", "b"} << QStringList{"a", "b"} << 0 << 0 << 0;
        QTest::addRow("from empty") << QStringList{} << QStringList{"a", "b", "c"} << 0 << 0 << 1;
        QTest::addRow("to empty") << QStringList{"a", "b"} << QStringList{} << 1 << 0 << 0;
        QTest::addRow("append one")
            << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << 0 << 0 << 1;
        QTest::addRow("insert in middle")
            << QStringList{"a", "c"} << QStringList{"a", "b", "c"} << 0 << 0 << 1;
        QTest::addRow("remove middle")
            << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << 1 << 0 << 0;
        QTest::addRow("remove two apart")
            << QStringList{"a", "b", "c", "d"} << QStringList{"a", "c"} << 2 << 0 << 0;
        // Moving "a" to the end is a single step. Placing rows from the top down would take two,
        // first "b" and then "c", so the count of 1 checks that the plan finds the shorter way.
        QTest::addRow("first onto third")
            << QStringList{"a", "b", "c"} << QStringList{"b", "c", "a"} << 0 << 1 << 0;
        QTest::addRow("third onto first")
            << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"} << 0 << 1 << 0;
        QTest::addRow("swap neighbours")
            << QStringList{"a", "b", "c", "d"} << QStringList{"a", "c", "b", "d"} << 0 << 1 << 0;
        // One row can stay where it is while the other three move around it.
        QTest::addRow("reverse") << QStringList{"a", "b", "c", "d"}
                                 << QStringList{"d", "c", "b", "a"} << 0 << 3 << 0;
        // "a" and "c" are removed separately, leaving b, d, e; "e" moves to the front; then "x"
        // and "y" go in at two places.
        QTest::addRow("mixed") << QStringList{"a", "b", "c", "d", "e"}
                               << QStringList{"e", "x", "b", "d", "y"} << 2 << 1 << 2;
        QTest::addRow("all new") << QStringList{"a", "b"} << QStringList{"c", "d"} << 1 << 0 << 1;
    }
    void diff()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, removes);
        QFETCH(int, moves);
        QFETCH(int, inserts);
        // The plan is applied to a copy of the old list first, because right step counts would
        // mean little if the steps did not lead to the new list.
        const QList<ListDiff::Step> steps = ListDiff::plan(before, after);
        QStringList ids = before;
        ListDiff::apply(ids, steps, after);
        QCOMPARE(ids, after);
        auto countOf = [&](ListDiff::Step::Kind kind) {
            return int(std::count_if(steps.cbegin(), steps.cend(),
                                     [&](const ListDiff::Step& s) { return s.kind == kind; }));
        };
        QCOMPARE(countOf(ListDiff::Step::Kind::remove), removes);
        QCOMPARE(countOf(ListDiff::Step::Kind::move), moves);
        QCOMPARE(countOf(ListDiff::Step::Kind::insert), inserts);
    }

    // Checks the end result only, not how many steps were used. The fixed seed makes the sequence
    // repeat from run to run with the same C library, so a failure can be reproduced.
    void diffRandomShuffles()
    {
        // Any reordering with removals and additions must end in the new list.
        std::srand(7);
        for (int round = 0; round < 300; ++round) {
            QStringList before;
            // Sizes run from 0 to 11, so empty lists come up as well.
            const int size = std::rand() % 12;
            for (int i = 0; i < size; ++i) {
                before.append(QString::number(i));
            }
            QStringList after;
            for (const QString& id : before) {
                // Drops about one row in four and puts each survivor at a random place, the end
                // included, which mixes removals with moves.
                if (std::rand() % 4) {
                    after.insert(after.isEmpty() ? 0 : std::rand() % (after.size() + 1), id);
                }
            }
            for (int extra = std::rand() % 3; extra > 0; --extra) {
                // Adds up to two new rows, "n2" and "n1". The prefix keeps them apart from the
                // plain numbers, so no id occurs twice in a list.
                after.insert(after.isEmpty() ? 0 : std::rand() % (after.size() + 1),
                             QStringLiteral("n%1").arg(extra));
            }
            QStringList ids = before;
            ListDiff::apply(ids, ListDiff::plan(before, after), after);
            QCOMPARE(ids, after);
        }
    }
};

// Needs no GUI application, since the functions tested here work on plain values and no window or
// model is created.
QTEST_GUILESS_MAIN(ListRulesTest)
#include "ListRulesTest.moc"
