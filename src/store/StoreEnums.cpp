/*
 * Turns the preference enums into the texts that get stored and back again, and gives the sort
 * orders their labels. The readers match a stored text exactly, case included, so changing a raw
 * value sends values already stored to the fallback.
 */
#include "StoreEnums.h"

#include "Strings.h"

QString rawValue(StorageMethod value)
{
    return value == StorageMethod::iCloud ? QStringLiteral("iCloud") : QStringLiteral("local");
}

QString rawValue(SortOrder value)
{
    switch (value) {
    case SortOrder::manual:
        return QStringLiteral("manual");
    case SortOrder::earliestFirst:
        return QStringLiteral("earliestFirst");
    case SortOrder::latestFirst:
        return QStringLiteral("latestFirst");
    }
    return {};
}

QString displayName(SortOrder value)
{
    switch (value) {
    case SortOrder::manual:
        return Strings::text("sort_manual");
    case SortOrder::earliestFirst:
        return Strings::text("sort_earliest_first");
    case SortOrder::latestFirst:
        return Strings::text("sort_latest_first");
    }
    return {};
}

StorageMethod storageMethodFromPreference(QStringView raw)
{
    return raw == u"iCloud" ? StorageMethod::iCloud : StorageMethod::local;
}

SortOrder sortOrderFromPreference(QStringView raw)
{
    // A new order can be read back only when it is in kAllSortOrders and has a rawValue case.
    for (SortOrder order : kAllSortOrders) {
        if (rawValue(order) == raw) {
            return order;
        }
    }
    return SortOrder::earliestFirst;
}
