/*
 * Plays the part of the form's QML: it sets fields on the controller, calls save, delete, back or
 * a picture action, and checks the outcome in the store and in the event file. The store and file
 * are real but live in a temporary home, while the clock, the file dialog and the icon finder are
 * replaced, so nothing waits for a person or the network. Tests that care about the screen
 * afterwards navigate the store themselves, since building a controller here doesn't do it. The
 * replacements for the dialog and the PNG encoder are global and are taken out again in cleanup.
 */
#include "EventFormController.h"

#include "CalendarTestSupport.h"
#include "EventJson.h"
#include "EventStore.h"
#include "IconFinder.h"
#include "PanelDialogs.h"
#include "PictureData.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using CalendarTestSupport::localText;
using CalendarTestSupport::moment;

namespace {

// A website-icon finder that answers when the test says so.
class FakeFinder : public IconFinder
{
public:
    using IconFinder::IconFinder;
    // Records the address and stays silent. A test answers later by emitting found or failed on
    // the finder itself, so it decides when and in which order answers arrive.
    void find(const QUrl& url) override { urls.append(url); }
    QList<QUrl> urls;
};

// Builds a picture of a given size in memory, so the tests need no image files.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; filling it gives the picture a known content.
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Bytes that can't be decoded give a null image of size 0 by 0, so a broken picture fails the size
// comparison.
QSize pngSize(const QByteArray& bytes)
{
    return QImage::fromData(bytes, "PNG").size();
}

} // namespace

// The event form's working copy and its actions, through the store and the
// event file: both modes' round trips, the name rule, the date that keeps its
// time of day, delete, back, repeated ids, and the two ways to a picture.
class EventFormControllerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    // Finders belong to the parent the controller hands over, not to the test. The guarded
    // pointers turn null when a finder is destroyed, which lets a test see that it is gone.
    QList<QPointer<FakeFinder>> m_finders;
    QList<PanelDialogs::Request> m_dialogs;
    // What the replaced dialog returns. Empty stands for a dialog that was cancelled.
    QString m_dialogAnswer;

    // Builds a controller whose finders come from the test. The factory runs when a fetch starts,
    // so m_finders holds one entry for each started fetch and its last entry is the latest.
    std::unique_ptr<EventFormController> form(const FormMode& mode)
    {
        return std::make_unique<EventFormController>(m_store.get(), mode, [this](QObject* parent) {
            auto* finder = new FakeFinder(parent);
            m_finders.append(finder);
            return finder;
        });
    }
    std::unique_ptr<EventFormController> newForm()
    {
        return form(FormMode::makeNew(EventType::date));
    }
    // The events as the next launch reads them from the file.
    QList<Event> reloaded() const
    {
        // Reads the file directly and not through the store, so a comparison with the store's
        // events shows that memory and disk agree.
        return EventJson::decode(TempHome::readFile(m_home->localFile()), Clock::now()).events;
    }
    // Sets the fields the form can edit, including both a text icon and a picture, so that a value
    // lost between form, store and file shows up in a comparison of whole events.
    Event storedEvent() const
    {
        Event e = dateEvent(QStringLiteral("Dentist"), moment(QStringLiteral("2026-04-10 09:15")),
                            7, moment(QStringLiteral("2025-01-01 08:00")));
        e.unit = EventUnit::week;
        e.repeatRule = EventRepeat::monthly;
        e.reminder = EventReminder::onDay;
        e.icon = QStringLiteral("🦷");
        e.iconImageData = png(16, 16);
        return e;
    }

private slots:
    void init()
    {
        // Early evening in New York, 23:45 UTC. New events in these tests take their 18:45 from
        // here.
        CalendarTestSupport::pin("America/New_York", "en_US", QStringLiteral("2026-03-05 18:45"));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        m_finders.clear();
        m_dialogs.clear();
        m_dialogAnswer.clear();
        // The answer is read at the time of the call, so a test can change m_dialogAnswer between
        // two picks with the same form.
        PanelDialogs::answerWith([this](const PanelDialogs::Request& request) {
            m_dialogs.append(request);
            return m_dialogAnswer;
        });
    }
    void cleanup()
    {
        // A failing check returns from its test at once, so both hooks are cleared here, where it
        // happens in any case. The dialog hook also holds a pointer to this object.
        PanelDialogs::setRunner({});
        PictureData::setPngEncoder({});
        m_store.reset();
        m_home.reset();
        CalendarTestSupport::reset();
    }

    void newEventRoundTrip()
    {
        // The sort order 4 matters: the new event is expected to come after it with 5.
        m_store->setEvents({dateEvent(QStringLiteral("Old"), utc(2026, 1, 1), 4)});
        m_store->navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
        auto f = newForm();
        QVERIFY(!f->isEdit());
        QCOMPARE(f->title(), QStringLiteral("New Event"));
        QCOMPARE(f->dateText(), QStringLiteral("3/5/2026"));
        // White space at both ends goes, including the tab and the no-break space, but the two
        // spaces inside the name stay.
        f->setName(QStringLiteral(" \t Trip  to Rome \u00a0"));
        f->setDateText(QStringLiteral("4/1/2026"));
        f->setUnit(int(EventUnit::month));
        f->setRepeatRule(int(EventRepeat::yearly));
        f->setReminder(int(EventReminder::weekBefore));
        f->setIcon(QStringLiteral("🎉"));
        QVERIFY(f->save());

        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->events().size(), 2);
        const Event saved = m_store->events().last();
        QCOMPARE(saved.name, QStringLiteral("Trip  to Rome"));
        // The local time of day is kept, not the UTC one. New York is on summer time by 1 April,
        // so 18:45 there is 22:45 UTC, while the form opened at 23:45 UTC.
        QCOMPARE(localText(saved.date), QStringLiteral("2026-04-01 18:45"));
        QCOMPARE(saved.unit, EventUnit::month);
        QCOMPARE(saved.repeatRule, EventRepeat::yearly);
        QCOMPARE(saved.reminder, EventReminder::weekBefore);
        QCOMPARE(saved.icon, std::optional<QString>(QStringLiteral("🎉")));
        QVERIFY(!saved.iconImageData);
        QCOMPARE(saved.type, EventType::date);
        // The pinned clock stands still, so an exact comparison works.
        QCOMPARE(saved.createdAt, Clock::now());
        QCOMPARE(saved.manualSortOrder, 5);
        QVERIFY(saved.id != m_store->events().first().id);
        // The file holds the old event as well as the new one: a save writes the whole list.
        QCOMPARE(reloaded(), m_store->events());
    }

    // A save the store cannot write keeps the form open with what was typed;
    // the next try writes that one event, never a second copy.
    void aFailedSaveKeepsTheFormOpen_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addRow("new event") << false;
        QTest::addRow("edited event") << true;
    }
    void aFailedSaveKeepsTheFormOpen()
    {
        QFETCH(bool, edit);
        const Event e = storedEvent();
        const FormMode mode = edit ? FormMode::makeEdit(e) : FormMode::makeNew(EventType::date);
        if (edit) {
            // An edit needs its event in the store; the new-event row starts from an empty one.
            m_store->setEvents({e});
        }
        m_store->navigate(Screen::form(mode), false);
        auto f = form(mode);
        f->setName(QStringLiteral("Typed"));
        // A file where the event file's folder should be: nothing can be written.
        const QString folder = m_home->path(QStringLiteral(".kestrum"));
        // Must come before the first save, as a folder already at this path would stop the file
        // from being written.
        QVERIFY(TempHome::writeFile(folder, "in the way"));
        StdoutCapture out;
        // Fails twice on purpose. If a failed try left its event behind, the list would hold more
        // than one "Typed" at the end.
        QVERIFY(!f->save());
        QVERIFY(!f->save());
        QCOMPARE(m_store->screen(), Screen::form(mode));
        QVERIFY(!m_store->problem().isEmpty());
        QCOMPARE(f->name(), QStringLiteral("Typed"));

        // The way is clear, and the same form object, still holding what was typed, saves without
        // further input.
        QVERIFY(QFile::remove(folder));
        QVERIFY(f->save());
        QCOMPARE(m_store->screen(), Screen::list());
        QCOMPARE(m_store->problem(), QString());
        // One event in both cases: the new one was added once, and the edited one was renamed in
        // place.
        QCOMPARE(names(m_store->events()), QStringList{"Typed"});
        QCOMPARE(reloaded(), m_store->events());
    }

    // The event changes or vanishes from outside while its form is open: the
    // save keeps the person's changes and the outside ones elsewhere.
    void anEditAfterAnOutsideChange_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addRow("changed outside") << false;
        QTest::addRow("deleted outside") << true;
    }
    // The form differs from the event it was opened with in the name alone. The save puts that one
    // change onto whatever the store holds by then.
    void anEditAfterAnOutsideChange()
    {
        QFETCH(bool, deleted);
        const Event e = storedEvent();
        m_store->setEvents({e});
        const FormMode mode = FormMode::makeEdit(e);
        m_store->navigate(Screen::form(mode), false);
        auto f = form(mode);
        f->setName(QStringLiteral("Dentist again"));

        // Unit and icon change outside while the form still holds the old ones. Writing the whole
        // working copy would turn the unit from day back into week.
        Event outside = e;
        outside.unit = EventUnit::day;
        outside.icon = QStringLiteral("🪥");
        m_store->setEvents(deleted ? QList<Event>{} : QList<Event>{outside});
        QVERIFY(f->save());

        // For a changed event the outside version gets the new name. For a deleted one the event
        // comes back as the form knew it, also with the new name.
        Event expected = deleted ? e : outside;
        expected.name = QStringLiteral("Dentist again");
        QCOMPARE(m_store->events(), QList<Event>{expected});
        QCOMPARE(reloaded(), m_store->events());
        QCOMPARE(m_store->screen(), Screen::list());
        // Bringing a deleted event back leaves a notice for the person; joining two sets of
        // changes doesn't.
        QCOMPARE(m_store->problemIsNotice(), deleted);
    }

    void untouchedDateIsNowWithItsTimeOfDay()
    {
        auto f = newForm();
        f->setName(QStringLiteral("Now"));
        // The date is taken when the form opens, so the event gets 18:45 and not 19:45.
        Clock::advance(60 * 60 * 1000); // saved an hour after the form opened
        QVERIFY(f->save());
        QCOMPARE(localText(m_store->events().first().date), QStringLiteral("2026-03-05 18:45"));
    }

    void editRoundTrip()
    {
        const Event e = storedEvent();
        m_store->setEvents({e});
        m_store->navigate(Screen::detail(e), false);
        // The form is opened from the detail screen, so a save that merely went one step back
        // would land there. The checks below want the list, with nothing left to go back to.
        m_store->navigate(Screen::form(FormMode::makeEdit(e)), false);
        auto f = form(FormMode::makeEdit(e));
        QCOMPARE(f->title(), QStringLiteral("Edit Event"));
        QCOMPARE(f->name(), e.name);
        QCOMPARE(f->dateText(), QStringLiteral("4/10/2026"));
        QCOMPARE(f->unit(), int(e.unit));
        QCOMPARE(f->repeatRule(), int(e.repeatRule));
        QCOMPARE(f->reminder(), int(e.reminder));
        QCOMPARE(f->icon(), *e.icon);
        QCOMPARE(f->iconImageData(), e.iconImageData);

        f->setName(QStringLiteral("  Dentist again  "));
        f->setReminder(int(EventReminder::dayBefore));
        f->removeImage();
        QCOMPARE(f->icon(), *e.icon); // removing the picture keeps the text icon
        QVERIFY(f->save());

        // Starts from the stored event, so the comparison also covers what the form must leave
        // alone, such as the id, the date and the sort order.
        Event expected = e;
        expected.name = QStringLiteral("Dentist again");
        expected.reminder = EventReminder::dayBefore;
        expected.iconImageData.reset();
        QCOMPARE(m_store->events(), QList<Event>{expected});
        QCOMPARE(m_store->screen(), Screen::list());
        QVERIFY(m_store->directionStack().isEmpty());
        QCOMPARE(reloaded(), m_store->events());
    }

    // Blank is meant in the Unicode sense: besides spaces and tabs, the last row has a no-break
    // space and the wide ideographic space U+3000.
    void blankNameKeepsSaveDisabled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("empty") << "";
        QTest::addRow("spaces") << "   ";
        QTest::addRow("tabs and no-break spaces") << "\t\u00a0\u3000 ";
    }
    void blankNameKeepsSaveDisabled()
    {
        QFETCH(QString, name);
        m_store->navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
        auto f = newForm();
        QSignalSpy validity(f.get(), &EventFormController::nameChanged);
        f->setName(name);
        QVERIFY(!f->isValid());
        QVERIFY(!f->save());
        QVERIFY(m_store->events().isEmpty());
        // A refused save doesn't even create the file.
        QVERIFY(!QFile::exists(m_home->localFile()));
        QCOMPARE(m_store->screen().kind(), Screen::Kind::form);
        // One visible character is enough, whatever white space stands before it.
        f->setName(name + u'x');
        QVERIFY(f->isValid());
    }

    void dateChangeKeepsTheTimeOfDay()
    {
        const Event e = storedEvent(); // 09:15 in New York, before the clocks change
        m_store->setEvents({e});
        auto f = form(FormMode::makeEdit(e));
        // The text replaces the day alone; 09:15 comes from the stored event and has to last
        // through all the changes below.
        f->setDateText(QStringLiteral("7/4/2026"));
        QVERIFY(f->dateTextValid());
        QCOMPARE(localText(f->date()), QStringLiteral("2026-07-04 09:15"));

        // Not a date: shown as typed, the last date stays.
        f->setDateText(QStringLiteral("7/44/2026"));
        QVERIFY(!f->dateTextValid());
        QCOMPARE(f->dateText(), QStringLiteral("7/44/2026"));
        QCOMPARE(localText(f->date()), QStringLiteral("2026-07-04 09:15"));
        // Leaving the field tidies a text that is a date, but a wrong one stays as typed, so the
        // person can correct it.
        f->finishDateText();
        QCOMPARE(f->dateText(), QStringLiteral("7/44/2026"));

        // Stepping the day under the cursor starts from that last date.
        QCOMPARE(f->stepDate(2, 1), 3);
        // Offset 2 lies in the day part of the typed text. One step up goes from 4 July, the last
        // good date, to 5 July and not from 44 to 45, and the 3 returned is the offset just after
        // the day in "7/5/2026".
        QCOMPARE(f->dateText(), QStringLiteral("7/5/2026"));
        QVERIFY(f->dateTextValid());

        // Leading zeros are accepted while typing, and finishing the field rewrites the text in
        // the usual short form.
        f->setDateText(QStringLiteral("07/06/2026"));
        f->finishDateText();
        QCOMPARE(f->dateText(), QStringLiteral("7/6/2026"));
        QVERIFY(f->save());
        QCOMPARE(localText(m_store->events().first().date), QStringLiteral("2026-07-06 09:15"));
    }

    // Save takes only a date: while the text is not one, nothing is saved
    // and the form says which forms it takes; an ISO date is one anywhere.
    void saveNeedsADate_data()
    {
        // "2/30/2026" has the right shape but names no day, so checking the shape alone would let
        // it through. The ISO row is accepted although the language pinned here writes dates as
        // month/day/year.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved"); // local time; empty: refused
        QTest::addRow("30 February") << "2/30/2026"
                                     << "";
        QTest::addRow("words") << "next friday"
                               << "";
        QTest::addRow("iso") << "2026-12-20"
                             << "2026-12-20 18:45";
        QTest::addRow("short form") << "12/20/2026"
                                    << "2026-12-20 18:45";
    }
    void saveNeedsADate()
    {
        QFETCH(QString, text);
        QFETCH(QString, saved);
        m_store->navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
        auto f = newForm();
        f->setName(QStringLiteral("Trip"));
        // A new form already holds today's date, so a name is all it needs.
        QVERIFY(f->canSave());
        // The spy starts after the name is set, so it counts just the changes that come from the
        // date text.
        QSignalSpy canSave(f.get(), &EventFormController::canSaveChanged);
        f->setDateText(text);
        QCOMPARE(f->canSave(), !saved.isEmpty());
        // Going from savable to not gives one signal. Going from one good date to another gives
        // none, since the value stays true.
        QCOMPARE(canSave.count(), saved.isEmpty() ? 1 : 0);
        QCOMPARE(f->save(), !saved.isEmpty());
        if (saved.isEmpty()) {
            // The two examples show 5 March 2026, the pinned day, in the local form and in ISO
            // form.
            QCOMPARE(f->dateError(),
                     QStringLiteral("Not a date: type it as 3/5/2026 or 2026-03-05"));
            QVERIFY(m_store->events().isEmpty());
            QCOMPARE(m_store->screen().kind(), Screen::Kind::form);
            // Back to a date, the form can save again.
            f->setDateText(QStringLiteral("3/6/2026"));
            QVERIFY(f->canSave());
            // The second signal is the change back to true.
            QCOMPARE(canSave.count(), 2);
            QVERIFY(f->dateError().isEmpty());
            return;
        }
        QVERIFY(f->dateError().isEmpty());
        // The ISO text also changes just the day; the time is still the 18:45 of the form's
        // opening.
        QCOMPARE(localText(m_store->events().first().date), saved);
    }

    void deleteFromEditMode()
    {
        const Event e = storedEvent();
        const Event other = dateEvent(QStringLiteral("Other"), utc(2026, 5, 1), 8);
        m_store->setEvents({e, other});
        m_store->navigate(Screen::detail(e), false);
        m_store->navigate(Screen::form(FormMode::makeEdit(e)), false);
        auto f = form(FormMode::makeEdit(e));
        f->setName(QStringLiteral("changed, never saved"));
        // Deleting doesn't save first: the changed name appears neither in the store nor in the
        // file, and the other event is untouched.
        f->deleteEvent();
        QCOMPARE(m_store->events(), QList<Event>{other});
        QCOMPARE(reloaded(), QList<Event>{other});
        QCOMPARE(m_store->screen(), Screen::list());

        // A new form has nothing to delete.
        auto fresh = newForm();
        // Without an event behind the form this does nothing; the other event is still there.
        fresh->deleteEvent();
        QCOMPARE(m_store->events().size(), 1);
    }

    void backReturnsWhereTheFormCameFrom()
    {
        const Event e = storedEvent();
        m_store->setEvents({e});
        m_store->navigate(Screen::detail(e), false);
        // Detail first, then the form, so that back has somewhere other than the list to go.
        m_store->navigate(Screen::form(FormMode::makeEdit(e)), false);
        auto edit = form(FormMode::makeEdit(e));
        edit->setName(QStringLiteral("Never saved"));
        edit->back();
        QCOMPARE(m_store->screen(), Screen::detail(e));
        QCOMPARE(m_store->navigatedFromLeft(), true);
        // Going back drops what was typed.
        QCOMPARE(m_store->events(), QList<Event>{e});

        // A new event's form goes back to the list, wherever it was opened.
        m_store->navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
        // The store stood on the detail screen before this form opened, yet back leads to the
        // list.
        newForm()->back();
        QCOMPARE(m_store->screen(), Screen::list());
    }

    // A hand-edited file may repeat an id. The form opened on the second row
    // shows that row; saving replaces the first row with that id and deleting
    // removes both, as the store does for every caller.
    void repeatedIds()
    {
        const QByteArray file = R"([
 {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"First","date":"2026-04-01T10:00:00Z"},
 {"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Second","date":"2026-05-01T10:00:00Z"}])";
        QVERIFY(TempHome::writeFile(m_home->localFile(), file));
        // The store from init came before the file, so a new one is made to load the two rows.
        m_store = m_home->makeStore();
        const Event second = m_store->events().at(1);
        auto f = form(FormMode::makeEdit(second));
        QCOMPARE(f->name(), QStringLiteral("Second"));
        f->setName(QStringLiteral("Renamed"));
        QVERIFY(f->save());
        // The name typed on the second row lands in the first place, "First" is gone and "Second"
        // is unchanged. The inner parentheses keep the preprocessor from splitting the list at its
        // comma.
        QCOMPARE(names(m_store->events()), (QStringList{"Renamed", "Second"}));
        QCOMPARE(names(reloaded()), (QStringList{"Renamed", "Second"}));

        // Opened on the row still named "Second", to show that deleting from either row empties
        // the list.
        auto again = form(FormMode::makeEdit(m_store->events().at(1)));
        again->deleteEvent();
        QVERIFY(m_store->events().isEmpty());
        QVERIFY(reloaded().isEmpty());
    }

    void pickedImageFile()
    {
        auto f = newForm();
        f->setIcon(QStringLiteral("star"));
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(TempHome::writeFile(picture, png(300, 150)));
        // The name ends in .png but the content is text, so the check has to look at the bytes and
        // not at the name.
        const QString notPicture = dir.filePath(QStringLiteral("notes.png"));
        QVERIFY(TempHome::writeFile(notPicture, "not an image"));

        // Cancelled, then a file that is no image: nothing changes but the
        // line that says so.
        f->pickImageFromFile();
        // The dialog answer is still empty here, so this was the cancelled pick, which is no
        // error.
        QCOMPARE(f->pictureError(), QString());
        m_dialogAnswer = notPicture;
        f->pickImageFromFile();
        QVERIFY(!f->hasImageData());
        QCOMPARE(f->icon(), QStringLiteral("star"));
        QCOMPARE(f->pictureError(), QStringLiteral("Not a picture"));

        m_dialogAnswer = picture;
        f->pickImageFromFile();
        QCOMPARE(f->pictureError(), QString());
        QVERIFY(f->hasImageData());
        // A picked file ends up square, 300 by 150 becoming 128 by 128. An icon found on a site
        // keeps its proportions instead, as faviconFetch shows.
        QCOMPARE(pngSize(*f->iconImageData()), QSize(128, 128));
        // An event shows either a picture or a text icon, so taking the picture removes "star".
        QCOMPARE(f->icon(), QString());

        // One dialog for each pick: the cancelled one, the wrong file and the picture.
        QCOMPARE(m_dialogs.size(), 3);
        const PanelDialogs::Request& request = m_dialogs.first();
        QCOMPARE(request.kind, PanelDialogs::Kind::OpenFile);
        QVERIFY(request.hidePanel);
        QCOMPARE(request.reopenDelayMs, 200);
        QVERIFY(request.nameFilter.contains(QStringLiteral("*.svg")));
        QVERIFY(request.nameFilter.contains(QStringLiteral("*.png")));
    }

    // A chosen file that is drawn but cannot be encoded as PNG leaves the
    // event with neither picture nor text icon.
    void pickedImageThatCannotBeEncoded()
    {
        const Event e = storedEvent();
        m_store->setEvents({e});
        auto f = form(FormMode::makeEdit(e));
        // The form starts with a picture, so its absence at the end means the pick removed it.
        QVERIFY(f->hasImageData());
        QTemporaryDir dir;
        m_dialogAnswer = dir.filePath(QStringLiteral("tall.png"));
        QVERIFY(TempHome::writeFile(m_dialogAnswer, png(10, 30)));
        // Empty bytes stand for a failed encoding. The test's own png() writes through QImage and
        // isn't affected by this hook.
        PictureData::setPngEncoder([](const QImage&) { return QByteArray(); });
        f->pickImageFromFile();
        QVERIFY(!f->hasImageData());
        QCOMPARE(f->icon(), QString());
    }

    void faviconAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fetched"); // empty: refused as no address
        QTest::addRow("bare host") << "example.com"
                                   << "https://example.com";
        QTest::addRow("surrounding space") << " \texample.com/icons \n"
                                           << "https://example.com/icons";
        QTest::addRow("plain http stays") << "http://example.com"
                                          << "http://example.com";
        QTest::addRow("https stays") << "https://example.com:8443"
                                     << "https://example.com:8443";
        // Read as host "https" with an empty port, then the path "//example.com".
        QTest::addRow("capital scheme is not one") << "HTTPS://example.com"
                                                   << "https://https//example.com";
        QTest::addRow("nothing typed") << ""
                                       << "";
        QTest::addRow("space in host") << "exa mple.com"
                                       << "";
    }
    void faviconAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fetched);
        auto f = newForm();
        f->setFaviconURLString(typed);
        f->fetchFavicon();
        if (fetched.isEmpty()) {
            // A refused address never gets as far as a finder, so there is no fetch to wait for.
            QVERIFY(m_finders.isEmpty());
            QCOMPARE(f->faviconError(), QStringLiteral("That is not a valid web address"));
            QVERIFY(!f->isFetchingFavicon());
            return;
        }
        // The finder hasn't answered yet, so the form has to report a running fetch.
        QCOMPARE(m_finders.size(), 1);
        QCOMPARE(m_finders.first()->urls.first().toString(), fetched);
        QVERIFY(f->isFetchingFavicon());
        QCOMPARE(f->faviconError(), QString());
    }

    void faviconFetch()
    {
        auto f = newForm();
        f->setIcon(QStringLiteral("🎉"));
        // Opens the address section, so that later checks can tell whether an answer closed it.
        f->toggleURLInput();
        f->setFaviconURLString(QStringLiteral("example.com"));

        // A failure says so and leaves the section as it was.
        f->fetchFavicon();
        // Qt signals are public, so the test can emit one on behalf of the finder.
        emit m_finders.last()->failed();
        QVERIFY(!f->isFetchingFavicon());
        QCOMPARE(f->faviconError(), QStringLiteral("No icon found for that site"));
        QVERIFY(f->showingURLInput());
        // The address stays in the field after a failure, so the fetches below can start again
        // without typing it.
        QCOMPARE(f->faviconURLString(), QStringLiteral("example.com"));

        // Empty bytes are no icon either.
        f->fetchFavicon();
        // Starting a new fetch clears the last error at once, before any answer arrives.
        QCOMPARE(f->faviconError(), QString());
        emit m_finders.last()->found(QByteArray());
        QCOMPARE(f->faviconError(), QStringLiteral("No icon found for that site"));

        // A wide icon is scaled to fit 128, the text icon goes, the field
        // empties and the section closes.
        f->fetchFavicon();
        emit m_finders.last()->found(png(256, 128));
        QVERIFY(!f->isFetchingFavicon());
        QCOMPARE(f->faviconError(), QString());
        // 256 by 128 is halved to 128 by 64: the longer side sets the scale.
        QCOMPARE(pngSize(*f->iconImageData()), QSize(128, 64));
        QCOMPARE(f->icon(), QString());
        QCOMPARE(f->faviconURLString(), QString());
        QVERIFY(!f->showingURLInput());
    }

    // Two fetches overlap, and the older answer must neither fill in a picture nor end the wait
    // for the newer one.
    void onlyTheLatestFetchCounts()
    {
        auto f = newForm();
        f->setFaviconURLString(QStringLiteral("first.example"));
        f->fetchFavicon();
        QPointer<FakeFinder> first = m_finders.last();
        f->setFaviconURLString(QStringLiteral("second.example"));
        f->fetchFavicon();
        QPointer<FakeFinder> second = m_finders.last();
        QVERIFY(first != second);

        // The first one's late answer changes nothing; the spinner stays.
        if (first) {
            // The old finder may already be gone when the second fetch starts. Both outcomes are
            // fine, so it answers just if it still exists.
            emit first->found(png(32, 32));
        }
        QVERIFY(!f->hasImageData());
        QVERIFY(f->isFetchingFavicon());
        // Waits with the event loop running, since an object deleted later goes away there and not
        // at once.
        QTRY_VERIFY(!first); // and its finder is gone

        // The latest finder does count, and its failure ends the wait.
        emit second->failed();
        QVERIFY(!f->isFetchingFavicon());
        QCOMPARE(f->faviconError(), QStringLiteral("No icon found for that site"));

        // The form going away mid-fetch takes its finder along.
        f->fetchFavicon();
        QPointer<FakeFinder> running = m_finders.last();
        // No event loop runs between this and the check, so the finder has to be destroyed
        // together with the form and not at some later time.
        f.reset();
        QVERIFY(!running);
    }
};

// QImage works without a GUI application, so this test runs without one.
QTEST_GUILESS_MAIN(EventFormControllerTest)
#include "EventFormControllerTest.moc"
