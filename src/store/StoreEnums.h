#pragma once

#include <array>
#include <QString>
#include <QStringView>

// Where the event file lives.
enum class StorageMethod { local, iCloud };
// How the list is ordered.
enum class SortOrder { manual, earliestFirst, latestFirst };

inline constexpr std::array kAllStorageMethods{StorageMethod::local, StorageMethod::iCloud};
inline constexpr std::array kAllSortOrders{SortOrder::manual, SortOrder::earliestFirst,
                                           SortOrder::latestFirst};

[[nodiscard]] QString rawValue(StorageMethod value);
[[nodiscard]] QString rawValue(SortOrder value);
[[nodiscard]] QString displayName(SortOrder value);

// Only the exact text "iCloud" selects iCloud; anything else is local.
[[nodiscard]] StorageMethod storageMethodFromPreference(QStringView raw);
// An exact raw value, or earliestFirst.
[[nodiscard]] SortOrder sortOrderFromPreference(QStringView raw);
