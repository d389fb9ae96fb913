/*
 * Turns a signed count of units into the badge's words. key() chooses a Strings key from the unit,
 * the sign and whether the magnitude is 1; text() looks it up and has fillCount() put the
 * magnitude in. The direction lives in the key alone, so the number filled in carries no sign.
 * When fillCount() refuses the format, text() shows the bare number.
 */
#include "DetailBadge.h"

#include "Strings.h"

#include <cstdlib>

namespace {

struct Keys
{
    const char* futureOne;
    const char* futureMore;
    const char* pastOne;
    const char* pastMore;
};

Keys keysFor(EventUnit unit)
{
    switch (unit) {
    case EventUnit::day:
        return {"in_days", "in_days_plural", "days_ago", "days_ago_plural"};
    case EventUnit::week:
        return {"in_weeks", "in_weeks_plural", "weeks_ago", "weeks_ago_plural"};
    case EventUnit::month:
        return {"in_months", "in_months_plural", "months_ago", "months_ago_plural"};
    case EventUnit::year:
        return {"in_years", "in_years_plural", "years_ago", "years_ago_plural"};
    }
    // Reached only when the value matches no case. It cannot recurse further, since day has one.
    return keysFor(EventUnit::day);
}

} // namespace

const char* DetailBadge::key(EventUnit unit, qint64 signedCount)
{
    if (signedCount == 0) {
        return "today";
    }
    const Keys keys = keysFor(unit);
    const bool one = std::llabs(signedCount) == 1;
    if (signedCount > 0) {
        return one ? keys.futureOne : keys.futureMore;
    }
    return one ? keys.pastOne : keys.pastMore;
}

QString DetailBadge::text(EventUnit unit, qint64 signedCount)
{
    const char* textKey = key(unit, signedCount);
    if (signedCount == 0) {
        return Strings::text(textKey);
    }
    // For -2 weeks the key is "weeks_ago_plural" and the count is 2.
    const qint64 count = std::llabs(signedCount);
    if (auto filled = fillCount(Strings::text(textKey), count)) {
        return *filled;
    }
    return QString::number(count);
}

std::optional<QString> DetailBadge::fillCount(QStringView format, qint64 count)
{
    int placeholders = 0;
    // Each branch steps past its whole conversion, so the second half of "%%" is not read as a new
    // start: "%%lld" holds no placeholder and is refused.
    for (qsizetype pos = format.indexOf(u'%'); pos >= 0; pos = format.indexOf(u'%', pos)) {
        const QStringView rest = format.mid(pos + 1);
        if (rest.startsWith(u'%')) {
            pos += 2;
        } else if (rest.startsWith(u"lld")) {
            ++placeholders;
            pos += 4;
        } else if (rest.startsWith(u"1$lld")) {
            ++placeholders;
            pos += 6;
        } else {
            return std::nullopt;
        }
    }
    if (placeholders != 1) {
        return std::nullopt;
    }
    return Strings::fill(format, {count});
}
