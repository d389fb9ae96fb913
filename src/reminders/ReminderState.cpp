/*
 * Keeps the delivered reminder keys and the wall-clock time of the last check in a JSON file. load
 * empties the object first, then tells apart an absent file, a readable one and a damaged one,
 * which is set aside and replaced by an empty state. markDelivered and prune change memory only,
 * so nothing lasts until save is called. ReminderRound relies on that: it changes a copy, saves it
 * and adopts it only when the save succeeded.
 */
#include "ReminderState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

constexpr qint64 kYearMSecs = 366LL * 24 * 60 * 60 * 1000;
// The state of a few years of reminders is a few hundred kilobytes; a
// larger file is not ours.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// A wall-clock stamp is written as a local date and time without a zone.
QString wallText(qint64 wall)
{
    // Formatting as UTC applies no zone offset, so the digits are those of the stamp itself: 0
    // gives 1970-01-01T00:00:00.000.
    return QDateTime::fromMSecsSinceEpoch(wall, Qt::UTC).toString("yyyy-MM-ddTHH:mm:ss.zzz");
}

std::optional<qint64> wallFromText(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text, "yyyy-MM-ddTHH:mm:ss.zzz");
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    parsed.setTimeSpec(Qt::UTC);
    return parsed.toMSecsSinceEpoch();
}

} // namespace

ReminderState::ReminderState(QString path) : m_path(std::move(path)) {}

QString ReminderState::defaultPath(const QString& homeDir)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would depend on the working directory, so it is treated like an unset
    // variable.
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = homeDir + QStringLiteral("/.local/state");
    }
    return base + QStringLiteral("/kestrum/reminders.json");
}

ReminderState::Loaded ReminderState::load(qint64 nowWall)
{
    m_lastCheckedWall.reset();
    m_keys.clear();
    m_deliveredAt.clear();
    if (!QFileInfo::exists(m_path)) {
        return Loaded::fresh;
    }
    if (read()) {
        return Loaded::read;
    }
    const QString aside = m_path + QStringLiteral(".damaged");
    // QFile::rename does not overwrite, so an earlier damaged copy has to go first. Only the
    // latest one is kept.
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside)) {
        QFile::remove(m_path);
    }
    // read() fills the members as it goes, so a failure at a later entry leaves the earlier ones
    // behind.
    m_keys.clear();
    m_deliveredAt.clear();
    // The delivered keys are lost, so the check time moves up to now; otherwise reminders already
    // shown could fall due again.
    m_lastCheckedWall = nowWall;
    save();
    return Loaded::damaged;
}

bool ReminderState::read()
{
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || QFileInfo(m_path).size() > kMaxFileSize ||
        !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject root = document.object();
    const QJsonValue last = root.value(QStringLiteral("lastChecked"));
    // An absent time is accepted and stays unset. One that is present but not a string becomes
    // empty text, fails to parse and makes the whole file count as damaged.
    if (!last.isUndefined()) {
        const auto wall = wallFromText(last.toString());
        if (!wall) {
            return false;
        }
        m_lastCheckedWall = wall;
    }
    const QJsonValue delivered = root.value(QStringLiteral("delivered"));
    // The array is required even when nothing was delivered; save writes it empty in that case.
    if (!delivered.isArray()) {
        return false;
    }
    for (const QJsonValue& entry : delivered.toArray()) {
        const QString key = entry[QStringLiteral("key")].toString();
        const QDateTime at =
            QDateTime::fromString(entry[QStringLiteral("at")].toString(), Qt::ISODateWithMs);
        if (key.isEmpty() || !at.isValid()) {
            return false;
        }
        markDelivered(key, at.toMSecsSinceEpoch());
    }
    return true;
}

bool ReminderState::save(QString* error) const
{
    QJsonArray delivered;
    QStringList keys(m_keys.begin(), m_keys.end());
    // A hash set has no fixed order; sorting makes equal states produce equal files.
    keys.sort();
    for (const QString& key : keys) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(m_deliveredAt.value(key), Qt::UTC);
        delivered.append(QJsonObject{{QStringLiteral("key"), key},
                                     {QStringLiteral("at"), at.toString(Qt::ISODateWithMs)}});
    }
    QJsonObject root{{QStringLiteral("delivered"), delivered}};
    if (m_lastCheckedWall) {
        root.insert(QStringLiteral("lastChecked"), wallText(*m_lastCheckedWall));
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Unbuffered: commit() ignores a failed flush of Qt's buffer and would
    // put a cut-off file in place on a full disk.
    QSaveFile file(m_path);
    // QSaveFile writes to a temporary file, and only commit() puts it in place, so a failed open
    // or write leaves the previous state file as it was.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

void ReminderState::markDelivered(const QString& key, qint64 atMSecs)
{
    // The set and the map must hold the same keys, since save takes its keys from one and their
    // times from the other. Marking a key again just replaces its time.
    m_keys.insert(key);
    m_deliveredAt.insert(key, atMSecs);
}

void ReminderState::prune(qint64 nowMSecs)
{
    for (auto it = m_deliveredAt.begin(); it != m_deliveredAt.end();) {
        // An entry exactly 366 days old stays; only older ones go.
        if (it.value() < nowMSecs - kYearMSecs) {
            m_keys.remove(it.key());
            // erase returns the following entry, so the iterator is advanced by hand only when
            // nothing was removed.
            it = m_deliveredAt.erase(it);
        } else {
            ++it;
        }
    }
}
