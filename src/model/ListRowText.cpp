/*
 * Builds the display texts of an event row from an event, a signed count or a fraction. Words come
 * from the Strings table by key, and the sign of a count is dropped from the number and survives
 * only in the choice between "remaining" and "ago".
 */
#include "ListRowText.h"

#include "AbbreviatedDate.h"
#include "Strings.h"

#include <cstdlib>

const char* ListRowText::unitWordKey(EventUnit unit, qint64 absoluteCount)
{
    const bool singular = absoluteCount == 1;
    switch (unit) {
    case EventUnit::day:
        return singular ? "day_singular" : "day_plural";
    case EventUnit::week:
        return singular ? "week_singular" : "week_plural";
    case EventUnit::month:
        return singular ? "month_singular" : "month_plural";
    case EventUnit::year:
        return singular ? "year_singular" : "year_plural";
    }
    // Reached only by a value outside the enumerators.
    return "day_plural";
}

QString ListRowText::unitWord(EventUnit unit, qint64 absoluteCount)
{
    return Strings::text(unitWordKey(unit, absoluteCount));
}

QString ListRowText::subtitle(const Event& event, const QDateTime& nextOccurrence)
{
    const QString date = AbbreviatedDate::format(nextOccurrence);
    if (event.repeatRule == EventRepeat::noRepeat) {
        return date;
    }
    return displayName(event.repeatRule) + u' ' + Strings::text("·") + u' ' + date;
}

QString ListRowText::countText(qint64 signedCount)
{
    return Strings::format("%lld", {qint64(std::llabs(signedCount))});
}

QString ListRowText::accessibilityValue(qint64 signedCount, EventUnit unit)
{
    // The magnitude also picks the word form, so -1 takes the singular; 0 takes the plural and
    // counts as remaining.
    const qint64 count = std::llabs(signedCount);
    return Strings::format("%lld %@ %@", {count, unitWord(unit, count),
                                          Strings::text(signedCount >= 0 ? "remaining" : "ago")});
}

// 0.999 gives 99, so 100 appears only once the product reaches it.
int ListRowText::truncatedPercent(double fraction)
{
    // A plain conversion truncates toward zero, as the row promises.
    return int(fraction * 100);
}

QString ListRowText::percentageText(double fraction)
{
    return QString::number(truncatedPercent(fraction)) + u'%';
}
