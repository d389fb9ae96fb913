/*
 * Checks EventMerge::merge, which combines a base list with ours and theirs, each paired with the
 * time of its last edit. The first test writes lists as short text: parse turns a row's columns
 * into events, the merge runs, and print turns the result back into text to compare with the
 * expected column. The second test builds its events in code and changes one field per row, to
 * show that fields of one record merge separately. Both also check the report, which counts what
 * the merge does to our list.
 */
#include "EventMerge.h"

#include "EventEnums.h"

#include <QTest>

namespace {

// Fixed time of our last edit; the other side's time is this plus an offset in seconds, so a
// negative offset makes ours the later one.
const QDateTime kEditedHere(QDate(2026, 12, 13), QTime(18, 0), Qt::UTC);

// A list written as "a=Name b=Other+week": a letter for the id, the name,
// an optional unit; the order of the text is the manual order. "-" stands for
// no list at all.
std::optional<QList<Event>> parse(const QString& text)
{
    // "-" and "" are different cases: no base at all, against a base that is an empty list.
    if (text == QLatin1String("-")) {
        return std::nullopt;
    }
    QList<Event> events;
    for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = token.section(QLatin1Char('='), 0, 0);
        const QString rest = token.section(QLatin1Char('='), 1);
        Event event;
        // A version 5 UUID is computed from its input, so the same letter gives the same id in
        // base, ours and theirs, and print can find the letter again.
        event.id = QUuid::createUuidV5(QUuid(), key);
        event.name = rest.section(QLatin1Char('+'), 0, 0);
        // Both dates are the same for every event, so two records with one letter can differ only
        // in name, unit and position.
        event.date = QDateTime(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
        event.createdAt = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        // The result is dereferenced unchecked, so the text after "+" must be a raw value that
        // EventUnit knows, such as "week".
        if (const QString unit = rest.section(QLatin1Char('+'), 1); !unit.isEmpty()) {
            event.unit = *fromRawValue<EventUnit>(unit);
        }
        // Taken before the append, so the positions run 0, 1, 2 in the order of the text.
        event.manualSortOrder = events.size();
        events.append(event);
    }
    return events;
}

// The reverse of parse, for ids made from the letters a to h; another id prints as "?". The unit
// day is left out, so "b=B" prints as it was written. Tokens follow the list order and not
// manualSortOrder, which the test checks on its own.
QString print(const QList<Event>& events)
{
    QStringList tokens;
    for (const Event& event : events) {
        QString token = QStringLiteral("?");
        for (const QChar key : QStringLiteral("abcdefgh")) {
            if (event.id == QUuid::createUuidV5(QUuid(), QString(key))) {
                token = key;
            }
        }
        token += QLatin1Char('=') + event.name;
        if (event.unit != EventUnit::day) {
            token += QLatin1Char('+') + rawValue(event.unit);
        }
        tokens.append(token);
    }
    return tokens.join(QLatin1Char(' '));
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a std::function as table data; it has to stand at global
// scope, ahead of that use.
Q_DECLARE_METATYPE(std::function<void(Event&)>)

// The merge of two computers' lists against the list they last shared, as a
// table of what each side did.
class EventMergeTest : public QObject
{
    Q_OBJECT

private slots:
    void mergesByTheRules_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        // Seconds from our last edit to the change of theirs.
        QTest::addColumn<int>("theirsLater");
        QTest::addColumn<QString>("merged");
        // added, deleted, changed, changed on both
        QTest::addColumn<QList<int>>("report");

        // The report is seen from our list: c is new to us and counts as added, while our own b
        // does not. Of the two additions, theirs is placed first.
        QTest::addRow("add / add") << "a=A"
                                   << "a=A b=B"
                                   << "a=A c=C" << 1 << "a=A c=C b=B" << QList<int>{1, 0, 0, 0};
        QTest::addRow("add / delete") << "a=A b=B"
                                      << "a=A b=B c=C"
                                      << "a=A" << 1 << "a=A c=C" << QList<int>{0, 1, 0, 0};
        // An edit outlives a deletion, whichever side made it. Here our list stays as it was, so
        // nothing is reported; in the next row b returns to our list and counts as added.
        QTest::addRow("edit here / delete there")
            << "a=A b=B"
            << "a=A b=Bee"
            << "a=A" << 1 << "a=A b=Bee" << QList<int>{0, 0, 0, 0};
        QTest::addRow("delete here / edit there")
            << "a=A b=B"
            << "a=A"
            << "a=A b=Bee" << 1 << "a=A b=Bee" << QList<int>{1, 0, 0, 0};
        // Our rename and their unit both survive, although their change is a minute older: times
        // matter only when both sides changed the same field.
        QTest::addRow("edit / edit, different fields")
            << "a=A b=B"
            << "a=Ay b=B"
            << "a=A+week b=B" << -60 << "a=Ay+week b=B" << QList<int>{0, 0, 1, 1};
        QTest::addRow("edit / edit, same field, theirs later")
            << "a=A"
            << "a=Ours"
            << "a=Theirs" << 1 << "a=Theirs" << QList<int>{0, 0, 1, 1};
        // Our name stays, so "changed" is 0, but the record still counts as changed on both sides.
        QTest::addRow("edit / edit, same field, ours later")
            << "a=A"
            << "a=Ours"
            << "a=Theirs" << -1 << "a=Ours" << QList<int>{0, 0, 0, 1};
        // On equal times theirs wins, so both computers need more than the clock to agree on a
        // side.
        QTest::addRow("edit / edit, same field, same moment")
            << "a=A"
            << "a=Ours"
            << "a=Theirs" << 0 << "a=Theirs" << QList<int>{0, 0, 1, 1};
        QTest::addRow("reorder here + add there")
            << "a=A b=B c=C"
            << "c=C a=A b=B"
            << "a=A b=B c=C d=D" << 1 << "c=C a=A b=B d=D" << QList<int>{1, 0, 0, 0};
        // Their order is taken because only they moved anything; a new order alone is not counted
        // in the report.
        QTest::addRow("reorder there + edit here")
            << "a=A b=B c=C"
            << "a=A b=Bee c=C"
            << "c=C b=B a=A" << 1 << "c=C b=Bee a=A" << QList<int>{0, 0, 0, 0};
        QTest::addRow("delete on both") << "a=A b=B"
                                        << "a=A"
                                        << "a=A" << 1 << "a=A" << QList<int>{0, 0, 0, 0};
        // The base is an empty list, so there is no earlier record to compare fields with: theirs
        // wins even though it is a second older, and changedOnBoth stays 0.
        QTest::addRow("one id added on both")
            << ""
            << "a=Ours"
            << "a=Theirs" << -1 << "a=Theirs" << QList<int>{0, 0, 1, 0};
        QTest::addRow("repeated id here: union, theirs wins")
            << "a=A"
            << "a=Ours b=B b=Bis"
            << "a=Theirs" << -1 << "a=Theirs b=B b=Bis" << QList<int>{0, 0, 1, 0};
        // Without the repeated id, b would stay deleted, as we removed it and they did not edit
        // it. The repeat turns the merge into a union: both b records come back, reported as one
        // added.
        QTest::addRow("repeated id there: nothing deleted")
            << "a=A b=B"
            << "a=A"
            << "a=A b=B b=Bis" << 1 << "a=A b=B b=Bis" << QList<int>{1, 0, 0, 0};
        QTest::addRow("no base: union, theirs wins")
            << "-"
            << "a=Ours b=B"
            << "a=Theirs c=C" << -1 << "a=Theirs c=C b=B" << QList<int>{1, 0, 1, 0};
        QTest::addRow("empty lists") << ""
                                     << ""
                                     << "" << 1 << "" << QList<int>{0, 0, 0, 0};
        // A deletion holds when the other side left the records unchanged, and our own deletions
        // are not reported.
        QTest::addRow("all deleted here") << "a=A b=B"
                                          << ""
                                          << "a=A b=B" << 1 << "" << QList<int>{0, 0, 0, 0};
        QTest::addRow("all deleted there") << "a=A b=B"
                                           << "a=A b=B"
                                           << "" << 1 << "" << QList<int>{0, 2, 0, 0};
        QTest::addRow("first list here") << "-"
                                         << "a=A"
                                         << "" << 1 << "a=A" << QList<int>{0, 0, 0, 0};
    }

    void mergesByTheRules()
    {
        QFETCH(QString, base);
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(int, theirsLater);
        QFETCH(QString, merged);
        QFETCH(QList<int>, report);

        // Only the base may be "-": ours and theirs are dereferenced, so those columns need a real
        // list, even an empty one.
        const EventMerge::Result result =
            EventMerge::merge(parse(base), {*parse(ours), kEditedHere},
                              {*parse(theirs), kEditedHere.addSecs(theirsLater)});
        QCOMPARE(print(result.events), merged);
        const QList<int> counts{result.report.added, result.report.deleted, result.report.changed,
                                result.report.changedOnBoth};
        QCOMPARE(counts, report);
        // Positions must be renumbered after the merge. In "add / add" both c and b arrive with
        // position 1, and b has to end up with 2.
        for (qsizetype i = 0; i < result.events.size(); ++i) {
            QCOMPARE(result.events.at(i).manualSortOrder, i);
        }
    }

    // A field left out of the merge would fall to our side whenever we
    // edited anything else of the record.
    void everyFieldMergesOnItsOwn_data()
    {
        // Each row holds an edit that moves one field away from its value in the base; a new field
        // of Event needs a row of its own here.
        QTest::addColumn<std::function<void(Event&)>>("editThere");
        QTest::addRow("date") << std::function<void(Event&)>(
            [](Event& e) { e.date = e.date.addDays(3); });
        QTest::addRow("unit") << std::function<void(Event&)>(
            [](Event& e) { e.unit = EventUnit::month; });
        QTest::addRow("repeat") << std::function<void(Event&)>(
            [](Event& e) { e.repeatRule = EventRepeat::yearly; });
        QTest::addRow("reminder") << std::function<void(Event&)>(
            [](Event& e) { e.reminder = EventReminder::dayBefore; });
        QTest::addRow("icon") << std::function<void(Event&)>(
            [](Event& e) { e.icon = QStringLiteral("🎂"); });
        QTest::addRow("picture") << std::function<void(Event&)>(
            [](Event& e) { e.iconImageData = QByteArray("\x89PNG", 4); });
        QTest::addRow("type") << std::function<void(Event&)>(
            [](Event& e) { e.type = EventType::life; });
        QTest::addRow("created") << std::function<void(Event&)>(
            [](Event& e) { e.createdAt = e.createdAt.addSecs(-3600); });
    }

    // We rename the first event while they apply the row's edit to the same one; the second stays
    // untouched on both sides.
    void everyFieldMergesOnItsOwn()
    {
        QFETCH(std::function<void(Event&)>, editThere);
        const QList<Event> base = *parse(QStringLiteral("a=A b=B"));
        QList<Event> ours = base;
        ours[0].name = QStringLiteral("Renamed here");
        QList<Event> theirs = base;
        editThere(theirs[0]);

        // Their record with our name is the full result expected, so a field taken from the wrong
        // side shows up in the comparison below.
        Event expected = theirs[0];
        expected.name = ours[0].name;
        // Ours is the later edit: still each side keeps the field it changed.
        const EventMerge::Result result =
            EventMerge::merge(base, {ours, kEditedHere}, {theirs, kEditedHere.addSecs(-60)});
        // QCOMPARE leaves the test on a mismatch, so at(0) below is not reached with an empty
        // list.
        QCOMPARE(result.events.size(), 2);
        QVERIFY(result.events.at(0) == expected);
        QCOMPARE(result.report.changedOnBoth, 1);
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(EventMergeTest)
#include "EventMergeTest.moc"
