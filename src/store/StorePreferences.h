#pragma once

#include "StoreEnums.h"

#include <optional>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

class QSettings;

// The store's preference keys in the given settings: what each holds, and the
// fallbacks for values that are missing or of the wrong kind (silent, never an
// error). The store decides when to read and write; this class knows how.
//
// The settings are usually an INI file (QSettings' native form on Linux),
// which shapes two rules:
// - a list of one text comes back as a plain text and an empty list as no
//   value, so a plain text counts as a one-element list;
// - a number written as a bare value comes back as text, so a dictionary
//   value counts as a whole number when it is of an integer type (bool
//   excluded) or is text made only of an optional sign and decimal digits
//   that fits in 64 bits. Fractions, including 2.0, do not count.
class StorePreferences
{
public:
    static constexpr auto kStorageMethodKey = "storageMethod";
    static constexpr auto kSortOrderKey = "sortOrder";
    static constexpr auto kEnabledProgressPeriodsKey = "enabledProgressPeriods";
    static constexpr auto kProgressSortOrdersKey = "progressSortOrders";
    // The folder of the sync place (the "iCloud" storage method), as an
    // absolute path. Empty or missing: no sync folder chosen.
    static constexpr auto kSyncFolderKey = "syncFolder";

    // `settings` may be null: everything then reads as missing and writes
    // go nowhere.
    explicit StorePreferences(QSettings* settings) : m_settings(settings) {}

    [[nodiscard]] StorageMethod storageMethod() const;
    [[nodiscard]] SortOrder sortOrder() const;
    // None when the value is missing or is not a list of texts.
    [[nodiscard]] std::optional<QSet<QString>> enabledProgressPeriods() const;
    // None when the value is missing, is not a dictionary, or any of its
    // values is not a whole number: one bad value voids the whole dictionary.
    [[nodiscard]] std::optional<QHash<QString, qint64>> progressSortOrders() const;
    // Empty when missing, not a text, or not an absolute path.
    [[nodiscard]] QString syncFolder() const;

    void setStorageMethod(StorageMethod method);
    void setSortOrder(SortOrder order);
    void setEnabledProgressPeriods(const QSet<QString>& periods);
    void setProgressSortOrders(const QHash<QString, qint64>& orders);
    void setSyncFolder(const QString& folder);

    // Writes what was set out to the settings file; empty on success, else
    // the description.
    [[nodiscard]] QString flush();

    // The whole-number rule above for one dictionary value.
    [[nodiscard]] static std::optional<qint64> wholeNumber(const QVariant& value);

private:
    [[nodiscard]] QVariant value(const char* key) const;
    [[nodiscard]] std::optional<QString> text(const char* key) const;
    void setValue(const char* key, const QVariant& value);

    QSettings* m_settings;
};
