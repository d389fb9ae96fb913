/*
 * Checks EventStore::saveEdit, which takes the event as the form opened with it and as the person
 * left it, and merges the difference into what the store holds by now. The tests write the file,
 * make the store, overwrite the file and call load() before saving, so the store's list is newer
 * than the form. A field changed in the form wins; the others keep the outside value. An event
 * that is gone is put back.
 */
#include "EventJson.h"
#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QTest>

// A form's edit saved after the event changed or vanished from outside (a
// sync reload while the form was open): the person's changes are never lost,
// and the outside changes survive in the fields the person left alone.
class EventStoreEditTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;

    static Event original()
    {
        Event event = dateEvent(QStringLiteral("Dentist"), utc(2027, 4, 10, 9, 15), 3);
        // The id is computed from the name, so separate calls of original() agree on it and the
        // saved edit can be matched to the stored event; a random id would differ from call to
        // call.
        event.id = QUuid::createUuidV5(QUuid(), event.name);
        event.icon = QStringLiteral("🦷");
        // The length counts the byte 0x89, "PNG", a space and "old": 1 + 3 + 1 + 3 = 8.
        event.iconImageData = QByteArray("\x89PNG old", 8);
        return event;
    }
    QList<Event> onDisk() const
    {
        return EventJson::decode(TempHome::readFile(m_home->localFile()), Clock::now()).events;
    }

private slots:
    void init()
    {
        Clock::setNow(utc(2026, 12, 13, 18, 15));
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }
    void cleanup()
    {
        m_home.reset();
        Clock::resetNow();
    }

    void anEditOverAnOutsideChange_data()
    {
        QTest::addColumn<Event>("edited");
        QTest::addColumn<Event>("outside");
        QTest::addColumn<Event>("expected");
        const Event o = original();

        Event renamed = o;
        renamed.name = QStringLiteral("Dentist visit");
        Event weekly = o;
        weekly.unit = EventUnit::week;
        weekly.manualSortOrder = 9;
        // The name comes from the form, the unit and the sort order from outside.
        Event both = renamed;
        both.unit = EventUnit::week;
        both.manualSortOrder = 9;
        QTest::addRow("different fields") << renamed << weekly << both;

        Event otherName = o;
        otherName.name = QStringLiteral("Orthodontist");
        QTest::addRow("the same field: the person's value") << renamed << otherName << renamed;

        // An untouched form must not put the old date back over the new one.
        Event moved = o;
        moved.date = utc(2027, 5, 1, 9, 15);
        moved.repeatRule = EventRepeat::yearly;
        QTest::addRow("nothing changed in the form") << o << moved << moved;

        Event noPicture = o;
        // Clearing the picture is a change like any other, so the old image must not return with
        // the outside version, which still has it.
        noPicture.iconImageData.reset();
        Event newIcon = o;
        newIcon.icon = QStringLiteral("🪥");
        Event expected = newIcon;
        expected.iconImageData.reset();
        QTest::addRow("picture removed, icon changed outside") << noPicture << newIcon << expected;
    }

    void anEditOverAnOutsideChange()
    {
        QFETCH(Event, edited);
        QFETCH(Event, outside);
        QFETCH(Event, expected);
        Event other = dateEvent(QStringLiteral("Other"), utc(2027, 1, 1), 1);
        other.id = QUuid::createUuidV5(QUuid(), other.name);
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode({original(), other})));
        auto store = m_home->makeStore();
        // The order is turned round as well, so the edit cannot rely on the event's old position
        // and has to leave it in second place.
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode({other, outside})));
        store->load(); // the reload while the form was open

        QCOMPARE(store->saveEdit(original(), edited), EventStore::EditOutcome::saved);
        QCOMPARE(store->events(), (QList<Event>{other, expected}));
        QCOMPARE(onDisk(), store->events());
        QCOMPARE(store->problem(), QString());
    }

    void anEditOfAnEventDeletedElsewhereIsSavedAgain()
    {
        Event other = dateEvent(QStringLiteral("Other"), utc(2027, 1, 1), 1);
        other.id = QUuid::createUuidV5(QUuid(), other.name);
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode({original(), other})));
        auto store = m_home->makeStore();
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode({other})));
        store->load();

        Event edited = original();
        edited.name = QStringLiteral("Dentist visit");
        QSignalSpy spy(store.get(), &EventStore::problemChanged);
        QCOMPARE(store->saveEdit(original(), edited), EventStore::EditOutcome::savedAgain);
        // The event returns at the end of the list under its old id, as edited was copied from
        // original().
        QCOMPARE(store->events(), (QList<Event>{other, edited}));
        QCOMPARE(onDisk(), store->events());
        // Said so, as a notice, until the next save.
        QVERIFY(store->problemIsNotice());
        // The notice names the event as the person renamed it, not as it was before.
        QVERIFY2(store->problem().contains(QStringLiteral("Dentist visit")),
                 qPrintable(store->problem()));
        QCOMPARE(spy.count(), 1);
        QVERIFY(store->add(dateEvent(QStringLiteral("Later"), utc(2027, 2, 1))));
        QCOMPARE(store->problem(), QString());
        QVERIFY(!store->problemIsNotice());
    }
};

QTEST_GUILESS_MAIN(EventStoreEditTest)
#include "EventStoreEditTest.moc"
