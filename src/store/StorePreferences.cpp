/*
 * Reads and writes the store's preferences through a QSettings object that it does not own and
 * that may be null. Getters go through value() or text() and check the stored type before using
 * it, because an INI file can hand a value back in another type than it was written in. Setters
 * only change the QSettings object; flush() syncs it to the file and tells about a failure.
 */
#include "StorePreferences.h"

#include <algorithm>
#include <limits>
#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QVariantMap>

namespace {

// Takes off one sign at most, so "+-5" fails, and so does a sign on its own. Only the ASCII digits
// pass.
bool isSignedDigits(QStringView text)
{
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        text = text.mid(1);
    }
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A template because QVariantMap and QVariantHash share the iterator calls but no base type. An
// empty map gives an empty hash, which differs from the nullopt of a bad value.
template<typename Map> std::optional<QHash<QString, qint64>> wholeNumberMap(const Map& map)
{
    QHash<QString, qint64> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<qint64> number = StorePreferences::wholeNumber(it.value());
        if (!number) {
            return std::nullopt;
        }
        result.insert(it.key(), *number);
    }
    return result;
}

} // namespace

StorageMethod StorePreferences::storageMethod() const
{
    // A missing value or one that is not a text goes in as QString(), matches nothing and ends as
    // local.
    return storageMethodFromPreference(text(kStorageMethodKey).value_or(QString()));
}

SortOrder StorePreferences::sortOrder() const
{
    return sortOrderFromPreference(text(kSortOrderKey).value_or(QString()));
}

std::optional<QSet<QString>> StorePreferences::enabledProgressPeriods() const
{
    const QVariant stored = value(kEnabledProgressPeriodsKey);
    switch (stored.typeId()) {
    case QMetaType::QStringList: {
        const QStringList list = stored.toStringList();
        return QSet<QString>(list.cbegin(), list.cend());
    }
    case QMetaType::QString:
        return QSet<QString>{stored.toString()};
    case QMetaType::QVariantList: {
        QSet<QString> periods;
        for (const QVariant& member : stored.toList()) {
            // One member that is not a text voids the whole list, so that no half-read set is
            // taken for the person's choice.
            if (member.typeId() != QMetaType::QString) {
                return std::nullopt;
            }
            periods.insert(member.toString());
        }
        return periods;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QHash<QString, qint64>> StorePreferences::progressSortOrders() const
{
    const QVariant stored = value(kProgressSortOrdersKey);
    switch (stored.typeId()) {
    case QMetaType::QVariantMap:
        return wholeNumberMap(stored.toMap());
    case QMetaType::QVariantHash:
        return wholeNumberMap(stored.toHash());
    default:
        return std::nullopt;
    }
}

void StorePreferences::setStorageMethod(StorageMethod method)
{
    setValue(kStorageMethodKey, rawValue(method));
}

void StorePreferences::setSortOrder(SortOrder order)
{
    setValue(kSortOrderKey, rawValue(order));
}

void StorePreferences::setEnabledProgressPeriods(const QSet<QString>& periods)
{
    // A set has no order; sorting keeps the file stable between writes.
    QStringList list(periods.cbegin(), periods.cend());
    list.sort();
    setValue(kEnabledProgressPeriodsKey, list);
}

void StorePreferences::setProgressSortOrders(const QHash<QString, qint64>& orders)
{
    QVariantMap map;
    for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
        // Gives the variant the type LongLong, one of those that wholeNumber accepts on the way
        // back.
        map.insert(it.key(), QVariant::fromValue<qlonglong>(it.value()));
    }
    setValue(kProgressSortOrdersKey, map);
}

std::optional<qint64> StorePreferences::wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // The cast below would turn a larger number negative: 9223372036854775807 passes, one more
        // is refused.
        if (number > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        // Both tests are needed. toLongLong ignores spaces around the number, so " 5" converts but
        // is not made of digits alone; "9223372036854775808" is all digits but overflows and
        // leaves ok false.
        if (!isSignedDigits(text) || !ok) {
            return std::nullopt;
        }
        return number;
    }
    default:
        return std::nullopt;
    }
}

QString StorePreferences::syncFolder() const
{
    const QString folder = text(kSyncFolderKey).value_or(QString());
    // A relative path would depend on the folder the app was started from.
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

void StorePreferences::setSyncFolder(const QString& folder)
{
    // Stored as given; syncFolder() checks and cleans the path on each read.
    setValue(kSyncFolderKey, folder);
}

QVariant StorePreferences::value(const char* key) const
{
    return m_settings ? m_settings->value(QLatin1String(key)) : QVariant();
}

std::optional<QString> StorePreferences::text(const char* key) const
{
    const QVariant stored = value(key);
    // The type must be text already: toString() would also turn a number or a bool into one.
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return stored.toString();
}

void StorePreferences::setValue(const char* key, const QVariant& value)
{
    if (m_settings) {
        m_settings->setValue(QLatin1String(key), value);
    }
}

QString StorePreferences::flush()
{
    // Without settings there is nothing to write, which counts as success.
    if (!m_settings) {
        return {};
    }
    // Comes before status(), which only knows of a write error once the write was tried.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        return {};
    }
    // QSettings keeps its first error for good, so a failure long past still
    // shows here: only what the file holds now tells.
    const QSettings onDisk(m_settings->fileName(), m_settings->format());
    const QStringList keys = m_settings->allKeys();
    const bool written = onDisk.status() == QSettings::NoError &&
                         onDisk.allKeys().size() == keys.size() &&
                         std::all_of(keys.cbegin(), keys.cend(), [&](const QString& key) {
                             return onDisk.value(key) == m_settings->value(key);
                         });
    if (written) {
        return {};
    }
    return QStringLiteral("The settings file “%1” could not be written.")
        .arg(QDir::toNativeSeparators(m_settings->fileName()));
}
