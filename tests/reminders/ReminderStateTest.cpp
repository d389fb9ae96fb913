/*
 * Runs reminder rounds against a state file in a temporary folder and checks what is delivered,
 * what is remembered and what text is shown. The usual path is to load a ReminderState, move the
 * clock past 09:00, let ReminderRound::run pick the due reminders and save them, then read the
 * file back through a second ReminderState. All tests share one folder, which init empties before
 * each of them, so none depends on the order they run in. The digest, path and setting tests need
 * no round.
 */
#include "CalendarTestSupport.h"
#include "Clock.h"
#include "RemindAtSetting.h"
#include "ReminderRound.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace CalendarTestSupport;

// What one computer has reminded of: once across restarts, a damaged file
// kept aside without a second flood, and what the person is shown.
class ReminderStateTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { reset(); }

    void onceAcrossRestart();
    void damagedFile_data();
    void damagedFile();
    void unwritableStateKeepsRemindersDue();
    void pruneAfterAYear();
    void digest_data();
    void digest();
    void defaultPath();
    void remindAtSetting_data();
    void remindAtSetting();

private:
    [[nodiscard]] QString statePath() const { return m_dir.path() + "/kestrum/reminders.json"; }
    [[nodiscard]] static QList<Event> dueTomorrow(int count);

    QTemporaryDir m_dir;
};

void ReminderStateTest::init()
{
    // This check has to come first: without a valid temporary folder the path is empty, and an
    // empty QDir means the current folder, which the next line would then delete.
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    // One minute before the 09:00 moment of the events from dueTomorrow, so a test makes them due
    // by advancing 60 seconds.
    pin("Europe/Berlin", "en_US", "2026-12-14 08:59");
}

QList<Event> ReminderStateTest::dueTomorrow(int count)
{
    QList<Event> events;
    for (int i = 0; i < count; ++i) {
        Event event = makeEvent(QStringLiteral("Event %1").arg(i), moment("2026-12-15 12:00"));
        event.reminder = EventReminder::dayBefore;
        events.append(event);
    }
    return events;
}

void ReminderStateTest::onceAcrossRestart()
{
    const QList<Event> events = dueTomorrow(1);
    {
        // The block ends the first state's life, so the second one can know of the delivery only
        // from the file.
        ReminderState state(statePath());
        QCOMPARE(state.load(0), ReminderState::Loaded::fresh);
        QCOMPARE(ReminderRound::run(state, events, 9 * 60, Clock::nowMSecs()).notifications.size(),
                 0);
        Clock::advance(60 * 1000);
        const auto outcome = ReminderRound::run(state, events, 9 * 60, Clock::nowMSecs());
        QCOMPARE(outcome.notifications.size(), 1);
        QCOMPARE(outcome.notifications.first().body, "Tomorrow");
    }
    // A restart an hour later: the state file says it was delivered.
    Clock::advance(3600 * 1000);
    ReminderState state(statePath());
    QCOMPARE(state.load(0), ReminderState::Loaded::read);
    QCOMPARE(state.delivered().size(), 1);
    QCOMPARE(ReminderRound::run(state, events, 9 * 60, Clock::nowMSecs()).notifications.size(), 0);
}

void ReminderStateTest::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addRow("not JSON") << QByteArray("{\"delivered\": [");
    // The length is passed because the data starts with a zero byte, where a plain C string would
    // already end.
    QTest::addRow("binary") << QByteArray("\x00\xff\xfe garbage", 12);
    QTest::addRow("an array") << QByteArray("[]");
    QTest::addRow("delivered not a list") << QByteArray(R"({"delivered": 3})");
    QTest::addRow("entry without a key")
        << QByteArray(R"({"delivered": [{"at": "2026-12-14T09:00:00.000Z"}]})");
    // One unreadable field condemns the whole file, even though the delivered list is valid.
    QTest::addRow("bad last check")
        << QByteArray(R"({"delivered": [], "lastChecked": "yesterday"})");
}

void ReminderStateTest::damagedFile()
{
    QFETCH(QByteArray, content);
    // The folder was emptied by init, and opening a file for writing does not create its parent
    // folders.
    QDir().mkpath(QFileInfo(statePath()).absolutePath());
    QFile file(statePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered bytes before load opens the same path.
    file.close();

    // Five reminders fell due yesterday and today while the state was lost.
    Clock::setNow(moment("2026-12-14 11:00"));
    QList<Event> events = dueTomorrow(5);
    ReminderState state(statePath());
    // The stamp of 11:00 passed here lies after the 09:00 moments. With the delivered list lost,
    // it is what can keep the five reminders from being shown again.
    QCOMPARE(state.load(ReminderSchedule::wallStamp(Clock::nowMSecs())),
             ReminderState::Loaded::damaged);
    QFile aside(statePath() + ".damaged");
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The damaged bytes are kept unchanged under the new name.
    QCOMPARE(aside.readAll(), content);
    QCOMPARE(ReminderRound::run(state, events, 9 * 60, Clock::nowMSecs()).notifications.size(), 0);
    ReminderState again(statePath());
    // By now the original path holds a readable file again, so the next start is not treated as
    // damaged.
    QCOMPARE(again.load(0), ReminderState::Loaded::read);
}

void ReminderStateTest::unwritableStateKeepsRemindersDue()
{
    // A file where the folder should be: the state cannot be written.
    QFile blocker(m_dir.path() + "/kestrum");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QList<Event> events = dueTomorrow(1);
    ReminderState state(statePath());
    // No load is done here, so the last check is set by hand to 08:59, just before the moment.
    state.setLastCheckedWall(ReminderSchedule::wallStamp(Clock::nowMSecs()));
    Clock::advance(60 * 1000);
    const auto outcome = ReminderRound::run(state, events, 9 * 60, Clock::nowMSecs());
    QVERIFY(!outcome.saveError.isEmpty());
    // A delivery that could not be saved must not stay marked in memory either, or the second
    // round would skip it.
    QVERIFY(state.delivered().isEmpty());
    QVERIFY(QFile::remove(blocker.fileName()));
    // The same state object at the same clock time: once the folder can be created, the reminder
    // is still due and gets shown.
    QCOMPARE(ReminderRound::run(state, events, 9 * 60, Clock::nowMSecs()).notifications.size(), 1);
}

void ReminderStateTest::pruneAfterAYear()
{
    ReminderState state(statePath());
    const qint64 now = Clock::nowMSecs();
    // A 64-bit value, since 400 days are 34,560,000,000 milliseconds, more than 32 bits can hold.
    const qint64 day = 24 * 3600 * 1000LL;
    state.markDelivered("old", now - 400 * day);
    state.markDelivered("recent", now - 300 * day);
    state.prune(now);
    QCOMPARE(state.delivered(), QSet<QString>{"recent"});
    // There is no kestrum folder yet at this point, so saving has to work without one.
    QVERIFY(state.save());
    ReminderState read(statePath());
    QCOMPARE(read.load(0), ReminderState::Loaded::read);
    QCOMPARE(read.delivered(), QSet<QString>{"recent"});
}

void ReminderStateTest::digest_data()
{
    QTest::addColumn<int>("due");
    QTest::addColumn<QStringList>("summaries");
    QTest::addRow("one") << 1 << QStringList{"Event 0"};
    QTest::addRow("three, each on its own") << 3 << QStringList{"Event 0", "Event 1", "Event 2"};
    QTest::addRow("four, summed up") << 4 << QStringList{"4 reminders while you were away"};
}

void ReminderStateTest::digest()
{
    QFETCH(int, due);
    QFETCH(QStringList, summaries);
    QList<Event> events = dueTomorrow(due);
    QList<ReminderInstance> instances;
    const qint64 today = QDate(2026, 12, 14).toJulianDay();
    for (const Event& event : events) {
        instances.append({event.id, today + 1, EventReminder::dayBefore, 0});
    }
    // A reminder whose event was deleted meanwhile shows nothing.
    instances.append({QUuid::createUuid(), today, EventReminder::onDay, 0});
    const auto shown = ReminderDigest::notifications(instances, events, today);
    QStringList got;
    for (const auto& one : shown) {
        got << one.summary;
    }
    QCOMPARE(got, summaries);
    if (due > ReminderDigest::kMostSeparate) {
        QVERIFY(shown.first().eventId.isNull());
        // One line for each known event, so four lines from five instances. The summary carries no
        // event id because it stands for several.
        QCOMPARE(shown.first().body.split('\n').size(), due);
        QVERIFY(shown.first().body.startsWith("Event 0: Tomorrow"));
    } else {
        QCOMPARE(shown.first().eventId, events.first().id);
    }
    QCOMPARE(ReminderDigest::whenText(0), "Today");
    QCOMPARE(ReminderDigest::whenText(7), "in 7 days");
}

void ReminderStateTest::defaultPath()
{
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    QCOMPARE(ReminderState::defaultPath("/home/x"), "/somewhere/state/kestrum/reminders.json");
    // A relative value is ignored and the path under the home folder is used, just as when the
    // variable is unset.
    qputenv("XDG_STATE_HOME", "relative");
    QCOMPARE(ReminderState::defaultPath("/home/x"), "/home/x/.local/state/kestrum/reminders.json");
    // Unsetting it last also keeps the variable from reaching later tests, as the environment
    // belongs to the whole process.
    qunsetenv("XDG_STATE_HOME");
    QCOMPARE(ReminderState::defaultPath("/home/x"), "/home/x/.local/state/kestrum/reminders.json");
}

void ReminderStateTest::remindAtSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("detail"); // for a reminder a day before
    QTest::addRow("unset") << QVariant() << "Reminder: a day before, 09:00";
    QTest::addRow("chosen") << QVariant("18:30") << "Reminder: a day before, 18:30";
    QTest::addRow("midnight") << QVariant("00:00") << "Reminder: a day before, 00:00";
    QTest::addRow("not a time") << QVariant("25:00") << "Reminder: a day before, 09:00";
    QTest::addRow("no leading zero") << QVariant("9:00") << "Reminder: a day before, 09:00";
    QTest::addRow("a number") << QVariant(540) << "Reminder: a day before, 09:00";
}

void ReminderStateTest::remindAtSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, detail);
    QSettings settings(m_dir.path() + "/settings.conf", QSettings::IniFormat);
    // The unset row holds an invalid QVariant, so the key is left out of the settings altogether.
    if (stored.isValid()) {
        settings.setValue(RemindAtSetting::kKey, stored);
    }
    const int minutes = RemindAtSetting::read(settings);
    QCOMPARE(ReminderDigest::settingText(EventReminder::dayBefore, minutes), detail);
    QCOMPARE(ReminderDigest::settingText(EventReminder::noRemind, minutes), QString());
    RemindAtSetting::write(settings, minutes);
    // What write stores must be in the strict form read accepts: 540 minutes has to become 09:00,
    // because 9:00 would be refused.
    QCOMPARE(RemindAtSetting::read(settings), minutes);
}

QTEST_GUILESS_MAIN(ReminderStateTest)
#include "ReminderStateTest.moc"
