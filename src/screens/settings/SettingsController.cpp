#include "SettingsController.h"

#include "AppContext.h"
#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "EventStore.h"
#include "IcsExport.h"
#include "ImportFile.h"
#include "LocaleText.h"
#include "PanelDialogs.h"
#include "PopoverHost.h"
#include "RemindAtSetting.h"
#include "StoreConsole.h"
#include "Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTime>

namespace {

QString jsonFilter()
{
    return Strings::text("json_files") + QStringLiteral(" (*.json)");
}

QString calendarFilter()
{
    return Strings::text("calendar_files") + QStringLiteral(" (*.ics)");
}

// The import tells the formats apart by content; the filter only helps.
QString importFilter()
{
    return Strings::text("import_files") + QStringLiteral(" (*.json *.ics *.ical *.vcf *.vcard)");
}

// Writes `store`'s list to ~/.kestrum/before-import-<UTC time>.json (a
// number added when that name is taken) and says where in `keptAs`; the
// reason on failure.
QString keepListAside(const EventStore& store, QString* keptAs)
{
    const QString folder = QFileInfo(store.localURL()).absolutePath();
    // Named by the moment in UTC, which sorts and never repeats an hour.
    const QString name =
        Clock::now().toUTC().toString(QStringLiteral("'before-import-'yyyy-MM-dd'T'HHmmss'Z'"));
    QString path = QDir(folder).filePath(name + QStringLiteral(".json"));
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = QDir(folder).filePath(QStringLiteral("%1-%2.json").arg(name).arg(n));
    }
    QString error = EventFile::makeFolder(folder);
    if (error.isEmpty()) {
        error = EventFile::write(path, EventJson::encode(store.events()));
    }
    if (error.isEmpty()) {
        *keptAs = QStringLiteral("~/.kestrum/") + QFileInfo(path).fileName();
    }
    return error;
}

} // namespace

SettingsController::SettingsController(QObject* parent)
    : SettingsController(AppContext::store(), LoginItem::forThisApp(), parent)
{
}

SettingsController::SettingsController(EventStore* store, const LoginItem& loginItem,
                                       QObject* parent)
    : QObject(parent), m_store(store), m_loginItem(loginItem),
      m_launchAtLogin(loginItem.isEnabled())
{
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(kStatusDurationMs);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] {
        // The colour stays: only the text goes.
        m_statusMessage.clear();
        emit statusChanged();
    });
    if (m_store) {
        connect(m_store, &EventStore::storageMethodChanged, this,
                &SettingsController::storageChanged);
        connect(m_store, &EventStore::syncFolderChanged, this, &SettingsController::storageChanged);
    }
    // Each opening of the panel looks again: a sync folder may have come or
    // gone, the autostart entry may have been removed, while it was closed.
    connect(PopoverHost::instance(), &PopoverHost::panelShownChanged, this, [this] {
        if (PopoverHost::instance()->panelShown()) {
            refresh();
        }
    });
}

void SettingsController::setLaunchAtLogin(bool enabled)
{
    if (enabled == m_launchAtLogin) {
        return;
    }
    m_launchAtLogin = enabled;
    emit launchAtLoginChanged();
    if (const QString error = m_loginItem.setEnabled(enabled); !error.isEmpty()) {
        StoreConsole::printLine(QStringLiteral("Failed to toggle launch at login: ") + error);
        // The person at the panel learns it too, with the reason.
        showStatus(Strings::format("launch_at_login_failed", {error}), true);
    }
}

QStringList SettingsController::remindAtNames() const
{
    QStringList names;
    const QString chosen = RemindAtSetting::text(RemindAtSetting::read(QSettings()));
    for (int minutes = 0; minutes < 24 * 60; minutes += 30) {
        names.append(RemindAtSetting::text(minutes));
    }
    if (!names.contains(chosen)) {
        names.append(chosen);
        names.sort();
    }
    return names;
}

int SettingsController::remindAtIndex() const
{
    return int(remindAtNames().indexOf(RemindAtSetting::text(RemindAtSetting::read(QSettings()))));
}

void SettingsController::selectRemindAt(int index)
{
    const QStringList names = remindAtNames();
    if (index < 0 || index >= names.size() || index == remindAtIndex()) {
        return;
    }
    const QTime time = QTime::fromString(names[index], QStringLiteral("HH:mm"));
    QSettings settings;
    RemindAtSetting::write(settings, time.hour() * 60 + time.minute());
    emit remindAtChanged();
}

QStringList SettingsController::storageNames() const
{
    return {Strings::text("local"), Strings::text("icloud")};
}

int SettingsController::storageIndex() const
{
    return m_store && m_store->storageMethod() == StorageMethod::iCloud ? 1 : 0;
}

bool SettingsController::storagePickerEnabled() const
{
    return m_store &&
           (m_store->iCloudAvailable() || m_store->storageMethod() != StorageMethod::local);
}

bool SettingsController::showsSyncFolderNote() const
{
    return m_store && !m_store->iCloudAvailable() &&
           m_store->storageMethod() == StorageMethod::local;
}

QString SettingsController::syncFolderText() const
{
    return m_store ? QDir::toNativeSeparators(m_store->syncFolder()) : QString();
}

QString SettingsController::sectionTitle(const QString& key) const
{
    const QByteArray utf8 = key.toUtf8();
    return LocaleText::upper(
        Strings::text(std::string_view(utf8.constData(), size_t(utf8.size()))));
}

void SettingsController::selectStorage(int index)
{
    if (!m_store) {
        return;
    }
    const StorageMethod method = index == 1 ? StorageMethod::iCloud : StorageMethod::local;
    if (method == m_store->storageMethod()) {
        return;
    }
    m_store->switchStorage(method);
    showStatus(
        Strings::text(method == StorageMethod::iCloud ? "switched_to_icloud" : "switched_to_local"),
        false);
}

void SettingsController::chooseSyncFolder()
{
    if (!m_store) {
        return;
    }
    PanelDialogs::Request request;
    request.kind = PanelDialogs::Kind::ChooseFolder;
    request.title = Strings::text("choose_sync_folder_title");
    request.startFolder = m_store->suggestedSyncFolder();
    PanelDialogs::open(request, this, [this](const QString& folder) { takeSyncFolder(folder); });
}

void SettingsController::takeSyncFolder(const QString& folder)
{
    if (!m_store || folder.isEmpty()) {
        return;
    }
    // A folder that cannot take the event file is refused, with the reason.
    if (const QString error = m_store->setSyncFolder(folder); !error.isEmpty()) {
        showStatus(Strings::format("sync_folder_refused", {error}), true);
        return;
    }
    emit storageChanged(); // the folder may be the same path, newly made
    showStatus(Strings::format("sync_folder_chosen", {QDir::toNativeSeparators(folder)}), false);
}

void SettingsController::exportJSON()
{
    if (!m_store) {
        return;
    }
    const QByteArray bytes = EventJson::encode(m_store->events());
    if (bytes.isEmpty()) {
        showStatus(Strings::text("failed_to_encode"), true);
        return;
    }
    saveExport(Strings::text("export_json"), jsonFilter(), QStringLiteral("events.json"), bytes);
}

void SettingsController::exportCalendar()
{
    if (!m_store) {
        return;
    }
    const QByteArray bytes = IcsExport::encode(m_store->events(), Clock::now());
    saveExport(Strings::text("export_calendar"), calendarFilter(), QStringLiteral("kestrum.ics"),
               bytes);
}

void SettingsController::saveExport(const QString& title, const QString& nameFilter,
                                    const QString& proposedName, const QByteArray& bytes)
{
    PanelDialogs::Request request;
    request.kind = PanelDialogs::Kind::SaveFile;
    request.title = title;
    request.nameFilter = nameFilter;
    request.proposedName = proposedName;
    request.defaultSuffix = QFileInfo(proposedName).suffix();
    PanelDialogs::open(request, this,
                       [this, bytes](const QString& path) { writeExport(path, bytes); });
}

void SettingsController::writeExport(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        return;
    }
    // The live event file that could not be read may be the only copy of
    // the list: it is kept aside before an export goes over it.
    if (const QString error = m_store->keepAsideBeforeReplacing(path); !error.isEmpty()) {
        showStatus(Strings::text("export_failed"), true);
        return;
    }
    // A temporary file renamed over the target, as the event file is
    // written: a failed export leaves the file that was there as it was.
    const bool written = EventFile::write(path, bytes).isEmpty();
    showStatus(Strings::text(written ? "exported" : "export_failed"), !written);
}

void SettingsController::importJSON()
{
    if (!m_store) {
        return;
    }
    PanelDialogs::Request request;
    request.kind = PanelDialogs::Kind::OpenFile;
    request.title = Strings::text("import_json");
    request.nameFilter = importFilter();
    PanelDialogs::open(request, this, [this](const QString& path) { readImport(path); });
}

void SettingsController::readImport(const QString& path)
{
    if (!m_store || path.isEmpty()) {
        return;
    }
    const EventFile::ReadResult file = EventFile::read(path);
    if (!file.exists) {
        showStatus(Strings::text("import_failed"), true);
        return;
    }
    if (!file.ok()) {
        showStatus(Strings::format("import_failed_reason", {file.error}), true);
        return;
    }
    const ImportResult result = ImportFile::decode(file.bytes, Clock::now());
    if (!result.ok()) {
        // An event list that does not decode keeps its own plain message.
        showStatus(result.format == ImportResult::Format::eventList
                       ? Strings::text("import_failed")
                       : Strings::format("import_failed_reason", {result.error}),
                   true);
        return;
    }
    // An event list replaces the list, records as they are, duplicates too;
    // a calendar or contacts add to it. The list an event list replaces is
    // kept aside first, so that an import by mistake is undone by importing
    // that copy; without the copy nothing is imported.
    const bool replaces = result.format == ImportResult::Format::eventList;
    QString keptAs;
    if (replaces && !m_store->events().isEmpty()) {
        if (const QString error = keepListAside(*m_store, &keptAs); !error.isEmpty()) {
            showStatus(Strings::format("import_keep_failed", {error}), true);
            return;
        }
    }
    const ImportOutcome outcome =
        applyImport(m_store->events(), result, m_store->nextManualSortOrder());
    m_store->setEvents(outcome.events);
    const bool saved = m_store->save();
    if (!saved) {
        showStatus(Strings::text("import_save_failed"), true);
        return;
    }
    if (!replaces) {
        showStatus(outcome.summary(), false);
    } else if (keptAs.isEmpty()) {
        showStatus(Strings::text("imported"), false);
    } else {
        showStatus(Strings::format("imported_kept", {keptAs}), false);
    }
}

void SettingsController::showStatus(const QString& message, bool isError)
{
    m_statusMessage = message;
    m_statusIsError = isError;
    m_statusTimer.start();
    emit statusChanged();
}

void SettingsController::refresh()
{
    emit storageChanged();
    const bool enabled = m_loginItem.isEnabled();
    if (enabled != m_launchAtLogin) {
        m_launchAtLogin = enabled;
        emit launchAtLoginChanged();
    }
}

void SettingsController::back()
{
    if (m_store) {
        m_store->navigateBack();
    }
}

void SettingsController::quit()
{
    QCoreApplication::quit();
}
