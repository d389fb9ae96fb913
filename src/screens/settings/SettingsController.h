#pragma once

#include "LoginItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class EventStore;

// The settings screen's state and actions: launch at login, the storage
// place and its sync folder, export and import of the event list, the status
// line that reports their outcome, and quit. The view binds and forwards.
//
// Each status message stays for its own 2.5 s: a newer message restarts the
// clock, so an older message's time never cuts a newer one short.
class SettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    // The times reminders can come at ("00:00", "00:30", ... "23:30", and
    // the chosen one when it lies between); the index of the chosen one.
    Q_PROPERTY(QStringList remindAtNames READ remindAtNames NOTIFY remindAtChanged)
    Q_PROPERTY(int remindAtIndex READ remindAtIndex NOTIFY remindAtChanged)
    Q_PROPERTY(QStringList storageNames READ storageNames CONSTANT)
    // 0 local, 1 the sync folder; follows the store.
    Q_PROPERTY(int storageIndex READ storageIndex NOTIFY storageChanged)
    Q_PROPERTY(bool storagePickerEnabled READ storagePickerEnabled NOTIFY storageChanged)
    Q_PROPERTY(bool showsSyncFolderNote READ showsSyncFolderNote NOTIFY storageChanged)
    Q_PROPERTY(QString syncFolderText READ syncFolderText NOTIFY storageChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY statusChanged)

public:
    static constexpr int kStatusDurationMs = 2500;

    // Uses AppContext's store and this app's autostart entry.
    explicit SettingsController(QObject* parent = nullptr);
    SettingsController(EventStore* store, const LoginItem& loginItem, QObject* parent = nullptr);

    // Read once, when the screen is built; afterwards the switch shows what
    // the user chose, also when applying it failed.
    [[nodiscard]] bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool enabled);

    [[nodiscard]] QStringList remindAtNames() const;
    [[nodiscard]] int remindAtIndex() const;
    // Stores the time at `index` of remindAtNames() as the preference "remindAt".
    Q_INVOKABLE void selectRemindAt(int index);

    [[nodiscard]] QStringList storageNames() const;
    [[nodiscard]] int storageIndex() const;
    // Usable unless there is no sync folder and the local place is in use:
    // with the sync place chosen the user can always go back to local.
    [[nodiscard]] bool storagePickerEnabled() const;
    [[nodiscard]] bool showsSyncFolderNote() const;
    [[nodiscard]] QString syncFolderText() const;
    [[nodiscard]] QString statusMessage() const { return m_statusMessage; }
    [[nodiscard]] bool statusIsError() const { return m_statusIsError; }

    // A section title upper-cased by the locale's rules.
    [[nodiscard]] Q_INVOKABLE QString sectionTitle(const QString& key) const;

    Q_INVOKABLE void selectStorage(int index);
    // Each opens its file dialog and returns at once; the work follows when
    // the dialog closes, if this screen is still there.
    Q_INVOKABLE void chooseSyncFolder();
    Q_INVOKABLE void exportJSON();
    // The list as an iCalendar file for other calendars.
    Q_INVOKABLE void exportCalendar();
    // An event list (replacing the list), a calendar or contacts (adding
    // to it), told apart by the file's content.
    Q_INVOKABLE void importJSON();
    Q_INVOKABLE void showStatus(const QString& message, bool isError);
    // Looks at the file system again (a sync folder may have appeared).
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void back();
    // Ends the app at once, without asking.
    Q_INVOKABLE void quit();

    // Tests shorten the status line's time instead of waiting it out.
    void setStatusDurationMs(int ms) { m_statusTimer.setInterval(ms); }

signals:
    void remindAtChanged();
    void launchAtLoginChanged();
    void storageChanged();
    void statusChanged();

private:
    void takeSyncFolder(const QString& folder);
    // The save dialog for an export, its suffix taken from `proposedName`.
    void saveExport(const QString& title, const QString& nameFilter, const QString& proposedName,
                    const QByteArray& bytes);
    void writeExport(const QString& path, const QByteArray& bytes);
    void readImport(const QString& path);

    QPointer<EventStore> m_store;
    LoginItem m_loginItem;
    bool m_launchAtLogin = false;
    QString m_statusMessage;
    bool m_statusIsError = false;
    QTimer m_statusTimer;
};
