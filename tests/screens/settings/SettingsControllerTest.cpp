/*
 * Tests SettingsController by calling it as the settings screen would and then checking three
 * places: its status line, the EventStore, and the files in a temporary home. File dialogs are
 * replaced by a function that records each request in m_requests and returns m_answer, so a test
 * sets m_answer before the call that opens a dialog. The fixed clock makes the names of backup
 * files predictable. Tests that need files on disk at load time write them first, then rebuild
 * m_store, and only then make a controller, which works on the store it was given.
 */
#include "SettingsController.h"

#include "EventJson.h"
#include "LocaleText.h"
#include "PanelDialogs.h"
#include "PopoverHost.h"
#include "RemindAtSetting.h"
#include "StoreTestSupport.h"
#include "WithoutRootOverride.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The settings screen's rules with real files in a temporary home and a
// fake file dialog: the status line's timing, the storage picker and the
// sync folder, launch at login, and export and import with every failure.
class SettingsControllerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;
    // Requests pile up in order over one test, so the size tells whether a dialog was opened at
    // all and last() describes the latest one.
    QList<PanelDialogs::Request> m_requests;
    // Empty stands for a cancelled dialog.
    QString m_answer; // what the fake dialog returns

    [[nodiscard]] QString config() const { return m_home->path(QStringLiteral(".config")); }
    // Builds a fresh object at each call, so a check through it reads what is on disk and not
    // something remembered by the controller's own copy.
    [[nodiscard]] LoginItem loginItem() const
    {
        return LoginItem(config(), QStringLiteral("/usr/bin/kestrum"));
    }
    // The controller gets a bare pointer to the current store. Assigning m_store destroys the old
    // store, so a test that replaces it has to do so before calling this.
    std::unique_ptr<SettingsController> makeController()
    {
        return std::make_unique<SettingsController>(m_store.get(), loginItem());
    }
    // Gives equal lists at each call, which lets a test compare the store with a second sample().
    // For this the ids are derived from the names (version 5 UUIDs) and are not random. The dates
    // are the first of January, February and March 2027, and the last argument, 0 to 2, is the
    // manual sort order.
    static QList<Event> sample()
    {
        QList<Event> events;
        for (int i = 0; i < 3; ++i) {
            Event event = dateEvent(QStringLiteral("Event %1").arg(i), utc(2027, 1 + i, 1), i);
            event.id = QUuid::createUuidV5(QUuid(), event.name);
            events.append(event);
        }
        // One event carries binary data with a byte outside ASCII and an explicit length, so the
        // round trips below also cover icon bytes.
        events[1].iconImageData = QByteArray("\x89PNG fake", 9);
        return events;
    }

private slots:
    void init()
    {
        // This moment turns up again in file names: 2026-12-13T181500Z for lists kept at an import
        // and 20261213-181500 for an unreadable file.
        Clock::setNow(utc(2026, 12, 13, 18, 15));
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        m_requests.clear();
        m_answer.clear();
        // The function reads m_answer when the dialog is asked for, not now, so a test can change
        // the answer between two calls.
        PanelDialogs::answerWith([this](const PanelDialogs::Request& request) {
            m_requests.append(request);
            return m_answer;
        });
    }
    void cleanup()
    {
        // The fake dialog is taken out before the objects of the test go away, so nothing
        // installed here is left for later code.
        PanelDialogs::setRunner({});
        m_store.reset();
        m_home.reset();
        Clock::resetNow();
        Clock::setLocale("en_US");
    }

    // --- the status line -------------------------------------------------

    void eachMessageStaysItsOwnTime()
    {
        // 2.5 s and 2 s apart, scaled down by ten.
        auto controller = makeController();
        controller->setStatusDurationMs(250);
        controller->showStatus(QStringLiteral("first"), true);
        // The second message arrives at 200 ms, inside the first one's 250 ms. The next wait ends
        // at about 320 ms: a timer left over from the first message would have cleared the line at
        // 250, while the second is due until 450.
        QTest::qWait(200);
        controller->showStatus(QStringLiteral("second"), false);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        QTest::qWait(120); // past the first message's end
        QCOMPARE(controller->statusMessage(), QStringLiteral("second"));
        QVERIFY(!controller->statusIsError());
        QTRY_COMPARE_WITH_TIMEOUT(controller->statusMessage(), QString(), 2000);
        // The 5 ms below 250 allow for the stopwatch starting just after showStatus() and for
        // timer rounding.
        QVERIFY2(sinceSecond.elapsed() >= 245, qPrintable(QString::number(sinceSecond.elapsed())));
    }

    // --- storage ---------------------------------------------------------

    void theStoragePicker_data()
    {
        // The first two columns are independent: chosen means that a folder is stored in the
        // settings, exists that it is on the disk. The picker is usable if the folder exists or if
        // sync is already the method, and the note shows in exactly the rows where the picker is
        // disabled.
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("note");
        QTest::addRow("no folder, local") << false << false << "local" << false << true;
        QTest::addRow("folder gone, local") << true << false << "local" << false << true;
        QTest::addRow("folder, local") << true << true << "local" << true << false;
        QTest::addRow("folder, sync") << true << true << "iCloud" << true << false;
        // Stuck on a missing folder: the user can still go back to local.
        QTest::addRow("folder gone, sync") << true << false << "iCloud" << true << false;
    }

    void theStoragePicker()
    {
        QFETCH(bool, chosen);
        QFETCH(bool, exists);
        QFETCH(QString, method);
        QFETCH(bool, enabled);
        QFETCH(bool, note);
        if (chosen) {
            m_home->chooseSyncFolder();
        }
        if (exists) {
            m_home->makeSyncFolder();
        }
        // The settings are written before the store is rebuilt, because the store from init() was
        // made without them.
        m_home->settings().setValue("storageMethod", method);
        m_store = m_home->makeStore();
        auto controller = makeController();
        // The stored word "iCloud" stands for index 1, which the screen calls "Sync Folder". The
        // saved value and the shown name differ, so changing one must not change the other.
        QCOMPARE(controller->storageIndex(), method == u"iCloud" ? 1 : 0);
        QCOMPARE(controller->storagePickerEnabled(), enabled);
        QCOMPARE(controller->showsSyncFolderNote(), note);
        QCOMPARE(controller->storageNames(), QStringList({"Local", "Sync Folder"}));
    }

    void theSyncFolderFromChoiceToFallback()
    {
        // The local file has to exist before the store is made, so that the store starts with
        // these three events and has something to copy.
        QVERIFY(TempHome::writeFile(m_home->localFile(), EventJson::encode(sample())));
        m_store = m_home->makeStore();
        m_home->makeCloudDrive();
        auto controller = makeController();

        // Choose: the dialog starts at the suggestion; nothing moves yet.
        m_home->makeSyncFolder();
        m_answer = m_home->syncFolder();
        controller->chooseSyncFolder();
        // One request of the folder kind, starting at the cloud drive made above. The missing
        // cloud file below shows that choosing a folder does not yet switch the storage.
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().kind, PanelDialogs::Kind::ChooseFolder);
        QCOMPARE(m_requests.first().startFolder, m_home->cloudDrive());
        QCOMPARE(controller->statusMessage(), "Sync folder: " + m_home->syncFolder());
        QVERIFY(controller->storagePickerEnabled());
        QVERIFY(!QFileInfo::exists(m_home->cloudFile()));

        // Switch: the file is copied there and watched.
        controller->selectStorage(1);
        QCOMPARE(controller->statusMessage(),
                 QStringLiteral("Now storing events in the sync folder"));
        QCOMPARE(controller->storageIndex(), 1);
        QCOMPARE(TempHome::readFile(m_home->cloudFile()), EventJson::encode(sample()));
        QCOMPARE(m_store->watchedFile(), m_home->cloudFile());

        // Another computer changes it: the list reloads.
        QTRY_VERIFY_WITH_TIMEOUT(!m_store->isLocalSave(), 3000);
        // The spy starts only now, so signals from the switch cannot be taken for the reload.
        QSignalSpy spy(m_store.get(), &EventStore::eventsChanged);
        QVERIFY(TempHome::replaceFile(m_home->cloudFile(), EventJson::encode(sample().mid(2))));
        QVERIFY(spy.wait(3000));
        QCOMPARE(m_store->events(), sample().mid(2));

        // The folder goes away: the local file takes over, the picker stays
        // usable so the user can go back, and the choice is still there.
        QVERIFY(QDir(m_home->syncFolder()).removeRecursively());
        QCOMPARE(m_store->currentEventFile(), m_home->localFile());
        controller->refresh();
        QVERIFY(controller->storagePickerEnabled());
        QVERIFY(!controller->showsSyncFolderNote());
        QCOMPARE(controller->syncFolderText(), m_home->syncFolder());

        // Selecting what is in use does nothing; going back to local says so.
        controller->showStatus(QString(), false);
        controller->selectStorage(1);
        QCOMPARE(controller->statusMessage(), QString());
        controller->selectStorage(0);
        QCOMPARE(controller->statusMessage(),
                 QStringLiteral("Now storing events on this computer"));
        QVERIFY(!controller->statusIsError());

        // A cancelled dialog changes nothing.
        m_answer.clear();
        controller->chooseSyncFolder();
        QCOMPARE(m_store->syncFolder(), m_home->syncFolder());
    }

    // What the screen shows of the file system and the autostart entry is
    // looked at again at each opening of the panel: a sync folder that
    // appeared meanwhile enables the storage picker.
    void eachOpeningLooksAgain()
    {
        PopoverHost* host = PopoverHost::instance();
        // The panel is hidden first because the host is shared and the opening below has to be a
        // real change. The folder is chosen but not created, so the picker starts disabled.
        host->setPanelShown(false);
        m_home->chooseSyncFolder();
        m_store = m_home->makeStore();
        auto controller = makeController();
        QVERIFY(!controller->storagePickerEnabled());
        QSignalSpy storage(controller.get(), &SettingsController::storageChanged);
        m_home->makeSyncFolder();
        // refresh() is not called here; opening the panel has to bring the new state by itself,
        // with a single storageChanged.
        host->setPanelShown(true);
        QCOMPARE(storage.count(), 1);
        QVERIFY(controller->storagePickerEnabled());
        host->setPanelShown(false);
    }

    void aSyncFolderThatCannotBeUsedIsRefusedInRed()
    {
        m_home->makeSyncFolder();
        auto controller = makeController();
        // A usable folder is accepted first. The refusal that follows can then be checked against
        // a known earlier choice instead of against nothing.
        m_answer = m_home->syncFolder();
        controller->chooseSyncFolder();
        QVERIFY(!controller->statusIsError());

        m_answer = m_home->path("read-only");
        QVERIFY(QDir().mkpath(m_answer));
        // Read and execute without write: the folder can be entered and listed, but no file can be
        // created in it.
        QVERIFY(QFile::setPermissions(m_answer, QFile::ReadOwner | QFile::ExeOwner));
        {
            // Permission bits do not stop root, so the refusal is tried inside this guard. The
            // inner block limits it to the one call that needs it.
            WithoutRootOverride asUser;
            controller->chooseSyncFolder();
        }
        QVERIFY(controller->statusIsError());
        QVERIFY2(controller->statusMessage().startsWith("Sync folder not changed: ") &&
                     controller->statusMessage().contains(m_answer) &&
                     controller->statusMessage().contains("cannot be written"),
                 qPrintable(controller->statusMessage()));
        // Both the store and the text on the screen keep the earlier folder, so a refused choice
        // leaves no half-changed state.
        QCOMPARE(m_store->syncFolder(), m_home->syncFolder());
        QCOMPARE(controller->syncFolderText(), m_home->syncFolder());
    }

    void sectionTitlesByTheLocalesRules_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        // Turkish has two letters i: the dotted one becomes İ and the dotless one I. English maps
        // both to plain I, so the same input needs two different results.
        QTest::addRow("Turkish") << QByteArray("tr_TR") << QString::fromUtf8("iyi ılık")
                                 << QString::fromUtf8("İYİ ILIK");
        QTest::addRow("English") << QByteArray("en_US") << QString::fromUtf8("iyi ılık")
                                 << QString::fromUtf8("IYI ILIK");
        // The sharp s turns into two letters, so the result is longer than the input: six letters
        // become seven.
        QTest::addRow("German sharp s")
            << QByteArray("de_DE") << QString::fromUtf8("straße") << QStringLiteral("STRASSE");
    }

    void sectionTitlesByTheLocalesRules()
    {
        QFETCH(QByteArray, locale);
        QFETCH(QString, text);
        QFETCH(QString, upper);
        Clock::setLocale(locale);
        QCOMPARE(LocaleText::upper(text), upper);
        auto controller = makeController();
        // Only the Turkish row expects a dotted capital; "settings" has the same capitals in
        // English and German.
        QCOMPARE(controller->sectionTitle(QStringLiteral("settings")),
                 locale == "tr_TR" ? QString::fromUtf8("SETTİNGS") : QStringLiteral("SETTINGS"));
    }

    // --- the time reminders come at ------------------------------------

    void remindAt()
    {
        // Without a stored value the default shows, which is 09:00. The key is removed again at
        // the end so that the odd time set below does not remain.
        QSettings().remove(RemindAtSetting::kKey);
        auto controller = makeController();
        QCOMPARE(controller->remindAtNames().size(), 48);
        QCOMPARE(controller->remindAtNames().value(controller->remindAtIndex()), "09:00");
        QSignalSpy changed(controller.get(), &SettingsController::remindAtChanged);
        // The list has a name for each half hour, so index 37 is 37 * 30 = 1110 minutes, or 18:30.
        // Selecting it again is no change, and 48 lies just past the last index 47, so three calls
        // give one signal.
        controller->selectRemindAt(37);
        controller->selectRemindAt(37);
        controller->selectRemindAt(48);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(QSettings().value(RemindAtSetting::kKey).toString(), "18:30");
        // A time between the half hours (set by hand) is offered as it is.
        QSettings().setValue(RemindAtSetting::kKey, "07:15");
        // The odd time is added as a 49th name and is the selected one. The controller picks it up
        // from the settings without a refresh.
        QCOMPARE(controller->remindAtNames().size(), 49);
        QCOMPARE(controller->remindAtNames().value(controller->remindAtIndex()), "07:15");
        QSettings().remove(RemindAtSetting::kKey);
    }

    // --- launch at login -------------------------------------------------

    void launchAtLogin()
    {
        // A home without an autostart entry starts with the switch off.
        QVERIFY(!makeController()->launchAtLogin());
        {
            auto controller = makeController();
            // This controller is destroyed at the end of the block, so the next one can know about
            // the setting only from the entry on disk.
            controller->setLaunchAtLogin(true);
            QVERIFY(loginItem().isEnabled());
        }
        // Read again when the screen is built.
        auto controller = makeController();
        QVERIFY(controller->launchAtLogin());
        StdoutCapture out;
        controller->setLaunchAtLogin(false);
        // Switching off deletes the entry file instead of marking it as disabled, and success
        // prints nothing.
        QVERIFY(!QFileInfo::exists(loginItem().entryPath()));
        QCOMPARE(out.text(), QString());
    }

    void aFailedToggleLeavesTheSwitch()
    {
        QVERIFY(QDir().mkpath(config() + "/autostart"));
        // The autostart folder already exists but takes no new file, so writing the entry fails
        // while its path can still be looked up.
        QVERIFY(QFile::setPermissions(config() + "/autostart", QFile::ReadOwner | QFile::ExeOwner));
        auto controller = makeController();
        StdoutCapture out;
        {
            WithoutRootOverride asUser;
            controller->setLaunchAtLogin(true);
        }
        // The switch keeps the position that was asked for although no entry was written. The
        // failure shows in the one log line.
        QVERIFY(controller->launchAtLogin());
        QCOMPARE(out.count("Failed to toggle launch at login: "), 1);
        QVERIFY(!QFileInfo::exists(loginItem().entryPath()));
    }

    // No entry can start a program whose path holds a line break: the panel
    // says so in red, with the reason, and nothing is written.
    void aLineBreakInTheProgramPathIsShown()
    {
        // makeController() always uses a plain path, so this test builds its controller directly.
        // The same item gives the entry path for the last check.
        const LoginItem item(config(), QStringLiteral("/opt/two\nlines/kestrum"));
        SettingsController controller(m_store.get(), item);
        StdoutCapture out;
        controller.setLaunchAtLogin(true);
        QVERIFY(controller.statusIsError());
        QVERIFY2(controller.statusMessage().startsWith(
                     QStringLiteral("Launch at login could not be changed: ")) &&
                     controller.statusMessage().contains(QStringLiteral("line break")),
                 qPrintable(controller.statusMessage()));
        QCOMPARE(out.count("Failed to toggle launch at login: "), 1);
        QVERIFY(!QFileInfo::exists(item.entryPath()));
    }

    // --- export and import -----------------------------------------------

    void exportThenImportIsTheSameFile()
    {
        m_store->setEvents(sample());
        // The export is compared with the local file byte for byte, so the list has to be on disk
        // before it starts.
        QVERIFY(m_store->save());
        auto controller = makeController();
        m_answer = m_home->path("export/events.json");
        QVERIFY(QDir().mkpath(m_home->path("export")));
        controller->exportJSON();
        QCOMPARE(m_requests.last().kind, PanelDialogs::Kind::SaveFile);
        QCOMPARE(m_requests.last().proposedName, QStringLiteral("events.json"));
        QCOMPARE(m_requests.last().defaultSuffix, QStringLiteral("json"));
        QCOMPARE(m_requests.last().nameFilter, QStringLiteral("JSON files (*.json)"));
        QCOMPARE(controller->statusMessage(), QStringLiteral("Events exported"));
        const QByteArray exported = TempHome::readFile(m_answer);
        QCOMPARE(exported, TempHome::readFile(m_home->localFile()));

        // The list is emptied and saved, so the events found afterwards can only come from the
        // imported file. With an empty list there is nothing to keep aside, and the message is the
        // short one without a backup name.
        m_store->setEvents({});
        QVERIFY(m_store->save());
        controller->importJSON();
        QCOMPARE(m_requests.last().kind, PanelDialogs::Kind::OpenFile);
        QCOMPARE(controller->statusMessage(), QStringLiteral("Events imported"));
        QVERIFY(!controller->statusIsError());
        QCOMPARE(m_store->events(), sample());
        // Importing also saves: the local file ends up with the same bytes it had before it was
        // emptied.
        QCOMPARE(TempHome::readFile(m_home->localFile()), exported);
    }

    // Each row gives the start of the expected message, since some endings depend on paths or on
    // the system. The file is named import.json in all rows, so the calendar row also shows that
    // the format is found from the content and not from the ending.
    void importFailures_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("says"); // the start of the status line
        const QString invalid = QStringLiteral("Import failed: not a valid event file");
        // This is valid JSON, but the top level must be a list.
        QTest::addRow("an object") << QByteArray("{\"name\": \"x\"}") << false << invalid;
        QTest::addRow("a record without its id")
            << QByteArray("[{\"name\": \"x\", \"date\": \"2027-01-01T00:00:00Z\"}]") << false
            << invalid;
        QTest::addRow("neither format")
            << QByteArray("name,date\nx,2027-01-01\n") << false
            << "Import failed: The file is neither an event list (.json), a calendar (.ics) nor "
               "contacts (.vcf).";
        // One event without a start date fails the whole import, and the message names the event
        // so that the user can find it.
        QTest::addRow("a calendar event without a start")
            << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:Lunch\r\n"
                          "END:VEVENT\r\nEND:VCALENDAR\r\n")
            << false << "Import failed: The event “Lunch” has no start date (DTSTART).";
        QTest::addRow("no such file") << QByteArray() << false << invalid;
        // The content is valid here, so the permissions are the only reason for the failure.
        QTest::addRow("cannot be read")
            << EventJson::encode(sample()) << true << "Import failed: The file “";
    }

    void importFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, unreadable);
        QFETCH(QString, says);
        // One known event is stored and saved, which gives both the list in memory and the file on
        // disk a state to compare with after the failure.
        m_store->setEvents(sample().mid(0, 1));
        QVERIFY(m_store->save());
        const QByteArray before = TempHome::readFile(m_home->localFile());
        m_answer = m_home->path("import.json");
        if (!content.isEmpty()) {
            QVERIFY(TempHome::writeFile(m_answer, content));
        }
        if (unreadable) {
            // Only the write permission is left. This comes after writeFile(), which has to fill
            // the file first.
            QVERIFY(QFile::setPermissions(m_answer, QFile::WriteOwner));
        }
        auto controller = makeController();
        {
            WithoutRootOverride asUser;
            controller->importJSON();
        }
        QVERIFY2(controller->statusMessage().startsWith(says),
                 qPrintable(controller->statusMessage()));
        QVERIFY(controller->statusIsError());
        // A failed import must leave no trace: neither the list nor a byte of the file may change.
        QCOMPARE(m_store->events(), sample().mid(0, 1));
        QCOMPARE(TempHome::readFile(m_home->localFile()), before);
    }

    void importOfAnEmptyListOrRepeatedIds()
    {
        auto controller = makeController();
        m_store->setEvents(sample());
        m_answer = m_home->path("import.json");

        // An empty list is a valid import and not an error: it replaces the three events, and the
        // file then holds "[]".
        QVERIFY(TempHome::writeFile(m_answer, "[]"));
        controller->importJSON();
        QVERIFY(m_store->events().isEmpty());
        QCOMPARE(TempHome::readFile(m_home->localFile()), QByteArray("[]"));

        // A plain replacement: both records with the same id come in.
        QList<Event> twins = sample().mid(0, 2);
        // Only the id is copied, so the two events still differ in name and date and both can be
        // recognised in the result.
        twins[1].id = twins[0].id;
        QVERIFY(TempHome::writeFile(m_answer, EventJson::encode(twins)));
        controller->importJSON();
        QCOMPARE(m_store->events(), twins);
        QCOMPARE(controller->statusMessage(), QStringLiteral("Events imported"));
    }

    void calendarExportThenImportAddsOnce()
    {
        m_store->setEvents(sample());
        QVERIFY(m_store->save());
        auto controller = makeController();
        m_answer = m_home->path("kestrum.ics");
        controller->exportCalendar();
        QCOMPARE(m_requests.last().kind, PanelDialogs::Kind::SaveFile);
        QCOMPARE(m_requests.last().proposedName, QStringLiteral("kestrum.ics"));
        QCOMPARE(m_requests.last().defaultSuffix, QStringLiteral("ics"));
        QCOMPARE(m_requests.last().nameFilter, QStringLiteral("Calendar files (*.ics)"));
        QCOMPARE(controller->statusMessage(), QStringLiteral("Events exported"));
        // The calendar format ends its lines with CR LF, so a bare line feed would fail here.
        QVERIFY(TempHome::readFile(m_answer).startsWith("BEGIN:VCALENDAR\r\n"));

        // Into a list that holds one of them already: the other two come in,
        // at the end of the manual order.
        Event own = dateEvent(QStringLiteral("Own"), utc(2027, 6, 1), 7);
        // Event 1 is in both lists, and Own has the sort order 7 so that the numbers given to new
        // events can be told from the ones in the sample.
        m_store->setEvents({sample()[1], own});
        // The same import call takes calendars too, but it merges them: existing events stay,
        // where a JSON list replaces everything.
        controller->importJSON();
        QVERIFY(m_requests.last().nameFilter.contains(QLatin1String("*.ics")));
        QVERIFY(m_requests.last().nameFilter.contains(QLatin1String("*.vcf")));
        QCOMPARE(controller->statusMessage(),
                 QStringLiteral("2 imported, 0 simplified, 1 skipped"));
        QVERIFY(!controller->statusIsError());
        QStringList names;
        for (const Event& event : m_store->events()) {
            names << event.name + u'@' + QString::number(event.manualSortOrder);
        }
        // New events count on from the highest order in the list: 7 gives 8 and 9. Their old
        // orders 0 and 2 are not used, and the skipped Event 1 keeps its own.
        QCOMPARE(names, (QStringList{"Event 1@1", "Own@7", "Event 0@8", "Event 2@9"}));
        QCOMPARE(EventJson::decode(TempHome::readFile(m_home->localFile()), Clock::now()).events,
                 m_store->events());

        // A repeated import finds all three events in the list and adds none, so the total stays
        // at 4.
        controller->importJSON();
        QCOMPARE(controller->statusMessage(),
                 QStringLiteral("0 imported, 0 simplified, 3 skipped"));
        QCOMPARE(m_store->events().size(), 4);
    }

    // The list an import replaces is kept in the data folder first, named in
    // the result line; importing that copy brings the list back. Without
    // the copy there is no import.
    void importKeepsTheReplacedListAside()
    {
        m_store->setEvents(sample());
        QVERIFY(m_store->save());
        auto controller = makeController();
        m_answer = m_home->path("import.json");
        QVERIFY(TempHome::writeFile(m_answer, EventJson::encode(sample().mid(0, 1))));
        // The first import replaces three events with one; the second replaces that one with
        // itself. The clock stands still, so both copies want the same name and the second gets
        // "-2".
        controller->importJSON();
        controller->importJSON(); // the same second again: a second copy
        const QString name = QStringLiteral("before-import-2026-12-13T181500Z");
        QCOMPARE(controller->statusMessage(),
                 QStringLiteral("Events imported; the list before is kept as ~/.kestrum/") + name +
                     QStringLiteral("-2.json"));
        QVERIFY(!controller->statusIsError());
        QCOMPARE(m_store->events(), sample().mid(0, 1));
        // The copy without a number is the older one and holds all three events. It must not have
        // been overwritten by the second import.
        const QString kept = m_home->path(".kestrum/" + name + ".json");
        QCOMPARE(TempHome::readFile(kept), EventJson::encode(sample()));

        // The kept file has the ordinary event list format, so it goes through the same import as
        // any other file.
        m_answer = kept;
        controller->importJSON();
        QCOMPARE(m_store->events(), sample());

        // A data folder that takes no file: the list stays as it was.
        QVERIFY(
            QFile::setPermissions(m_home->path(".kestrum"), QFile::ReadOwner | QFile::ExeOwner));
        m_answer = m_home->path("import.json");
        {
            WithoutRootOverride asUser;
            controller->importJSON();
        }
        // The permissions are given back before the checks, because a failing check returns at
        // once and would leave a folder that cannot be cleared.
        QVERIFY(QFile::setPermissions(m_home->path(".kestrum"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(controller->statusIsError());
        QVERIFY2(controller->statusMessage().startsWith(
                     QStringLiteral("Import stopped: the current list could not be kept aside")),
                 qPrintable(controller->statusMessage()));
        // The list is still the full sample and not the one event of the import file, so the
        // import stopped before replacing anything.
        QCOMPARE(m_store->events(), sample());
    }

    void anImportThatCannotBeSavedSaysSo()
    {
        // The store is empty, so no copy has to be kept and the import gets as far as saving. A
        // list with events would already stop at the copy.
        auto controller = makeController();
        m_answer = m_home->path("import.json");
        QVERIFY(TempHome::writeFile(m_answer, EventJson::encode(sample())));
        // A file where the data folder belongs.
        QVERIFY(TempHome::writeFile(m_home->path(".kestrum"), "in the way"));
        StdoutCapture out;
        controller->importJSON();
        QCOMPARE(out.count("Failed to save events: "), 1);
        QCOMPARE(controller->statusMessage(),
                 QStringLiteral("Imported, but the events could not be saved"));
        QVERIFY(controller->statusIsError());
        // The events stay in memory although they are not on disk, which is why the message says
        // both.
        QCOMPARE(m_store->events(), sample());
    }

    void anExportOverTheUnreadableLiveFileKeepsItAsideFirst()
    {
        const QByteArray broken("[{\"id\": \"only copy, damaged\"}]");
        // The damaged file is written before the store is made, so loading fails and the store
        // starts empty. Its record has an id but no name or date.
        QVERIFY(TempHome::writeFile(m_home->localFile(), broken));
        StdoutCapture out;
        m_store = m_home->makeStore();
        auto controller = makeController();
        // The export goes to the live file itself. It writes an empty list over the only copy of
        // the data, so the old bytes have to be moved to another name first.
        m_answer = m_home->localFile();
        controller->exportJSON();
        QCOMPARE(controller->statusMessage(), QStringLiteral("Events exported"));
        QCOMPARE(TempHome::readFile(m_home->localFile()), EventJson::encode({}));
        const QString kept =
            m_home->path(QStringLiteral(".kestrum/events.unreadable-20261213-181500.json"));
        QCOMPARE(TempHome::readFile(kept), broken);
        // Kept once: the next save finds nothing left to keep.
        QVERIFY(m_store->add(dateEvent(QStringLiteral("new"), utc(2027, 1, 1))));
        // The two files are the live one and the single kept copy; a second copy made by add()
        // would give three.
        QCOMPARE(QDir(m_home->path(".kestrum")).entryList(QDir::Files).size(), 2);
    }

    void exportFailures()
    {
        m_store->setEvents(sample());
        auto controller = makeController();

        // Cancelled: nothing at all.
        controller->exportJSON();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(controller->statusMessage(), QString());

        // A read-only folder: red, and the file already there is untouched.
        const QString folder = m_home->path("read-only");
        m_answer = folder + "/events.json";
        QVERIFY(TempHome::writeFile(m_answer, "the user's old file"));
        // The folder is closed only after the old file is in it, since creating the file needs
        // write permission there.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        {
            WithoutRootOverride asUser;
            controller->exportJSON();
        }
        QCOMPARE(controller->statusMessage(), QStringLiteral("Export failed"));
        QVERIFY(controller->statusIsError());
        QCOMPARE(TempHome::readFile(m_answer), QByteArray("the user's old file"));
        // Hidden files are listed too, so a temporary file left behind by the failed export would
        // show up.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"events.json"});

        // A list that cannot be written: no dialog at all.
        QList<Event> broken = sample();
        // An invalid date cannot be encoded. The count stays at 2 because encoding comes before
        // the dialog, so the user is not asked for a place that would not be used.
        broken[0].date = QDateTime();
        m_store->setEvents(broken);
        controller->exportJSON();
        QCOMPARE(m_requests.size(), 2);
        QCOMPARE(controller->statusMessage(), QStringLiteral("Could not encode the events"));
        QVERIFY(controller->statusIsError());
    }
};

// The dialogs are replaced by a function, so the test runs with a QCoreApplication and needs no
// display.
QTEST_GUILESS_MAIN(SettingsControllerTest)
#include "SettingsControllerTest.moc"
