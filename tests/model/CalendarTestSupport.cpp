/*
 * Sets up a known zone, locale and time for a test and converts between wall-clock texts and
 * instants. Both conversions build an ICU calendar in ICU's default zone, so pin() or reset() has
 * to come before the texts that depend on it. ProlepticGregorian is applied to both calendars
 * alike, so a text and its instant convert back and forth by the same rules.
 */
#include "CalendarTestSupport.h"

#include "Clock.h"
#include "DateCalculator.h"
#include "LocalCalendar.h"
#include "ProlepticGregorian.h"

#include <memory>
#include <QRegularExpression>
#include <QTest>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace CalendarTestSupport {

QList<QByteArray> everydayZones()
{
    return {"UTC", "America/New_York", "Asia/Kathmandu"};
}

void pin(const QByteArray& zone, const QByteArray& locale, const QString& now)
{
    std::unique_ptr<icu::TimeZone> known(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.toStdString())));
    // ICU returns a zone named Etc/Unknown for an id it does not know instead of failing, so a
    // typing error would otherwise run the test in GMT.
    icu::UnicodeString id;
    known->getID(id);
    QVERIFY2(id != icu::UnicodeString(u"Etc/Unknown"), zone.constData());
    // The zone has to be set before moment(now) is called, which reads the text in that zone.
    Clock::setTimeZone(zone);
    Clock::setLocale(locale);
    Clock::setNow(moment(now));
}

void reset()
{
    Clock::resetNow();
    Clock::setTimeZone("UTC");
    Clock::setLocale("en_US");
    DateCalculator::clearProgressCache();
    LocalCalendar::setFastPathEnabled(true);
}

QDateTime moment(const QString& text)
{
    if (text.endsWith(QLatin1Char('Z'))) {
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d)(?::(\d\d)(?:\.(\d{3}))?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        qFatal("bad local time text %s", qPrintable(text));
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
    ProlepticGregorian::apply(calendar);
    // A new calendar holds the current time; clearing it keeps leftover fields out of the result.
    calendar.clear();
    // ICU counts months from 0. Seconds that are left out are captured as empty text, which
    // toInt() turns into 0.
    calendar.set(match.captured(1).toInt(), match.captured(2).toInt() - 1,
                 match.captured(3).toInt(), match.captured(4).toInt(), match.captured(5).toInt(),
                 match.captured(6).toInt());
    calendar.set(UCAL_MILLISECOND, match.captured(7).toInt());
    const UDate when = calendar.getTime(status);
    // One check at the end is enough, since ICU calls do nothing once status holds an error.
    if (U_FAILURE(status)) {
        qFatal("ICU cannot form %s", qPrintable(text));
    }
    return QDateTime::fromMSecsSinceEpoch(qint64(when), Qt::UTC);
}

QString localText(const QDateTime& moment)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
    ProlepticGregorian::apply(calendar);
    calendar.setTime(double(moment.toMSecsSinceEpoch()), status);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", calendar.get(UCAL_YEAR, status),
                             calendar.get(UCAL_MONTH, status) + 1, calendar.get(UCAL_DATE, status),
                             calendar.get(UCAL_HOUR_OF_DAY, status),
                             calendar.get(UCAL_MINUTE, status));
}

} // namespace CalendarTestSupport
