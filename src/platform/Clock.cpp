#include "Clock.h"

#include "ClockEvents.h"
#include "SystemTimeZone.h"
#include "SystemZoneWatch.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace {

constexpr qint64 kNotPinned = std::numeric_limits<qint64>::min();

std::atomic<qint64> pinnedMSecs{kNotPinned};
std::atomic<quint64> currentGeneration{1};
std::once_flag systemZoneOnce;

// ICU reads the system's zone by itself but applies its own built-in rules
// to it; the first reader of the zone replaces them with the system's.
void followSystemZoneOnce()
{
    std::call_once(systemZoneOnce, [] {
        const QByteArray id = SystemZoneWatch::resolve(SystemZoneWatch::Sources::system());
        if (auto zone = SystemTimeZone::create(id)) {
            icu::TimeZone::adoptDefault(zone.release());
        }
        // Otherwise (a TZ that names no zone, such as "CET-1CEST") ICU's own
        // reading of the system stays.
    });
}

} // namespace

QDateTime Clock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMSecs(), Qt::UTC);
}

qint64 Clock::nowMSecs()
{
    const qint64 pinned = pinnedMSecs.load(std::memory_order_relaxed);
    return pinned == kNotPinned ? QDateTime::currentMSecsSinceEpoch() : pinned;
}

void Clock::setNow(const QDateTime& moment)
{
    pinnedMSecs.store(moment.toMSecsSinceEpoch(), std::memory_order_relaxed);
}

void Clock::advance(qint64 msecs)
{
    pinnedMSecs.store(nowMSecs() + msecs, std::memory_order_relaxed);
}

void Clock::resetNow()
{
    pinnedMSecs.store(kNotPinned, std::memory_order_relaxed);
}

void Clock::setTimeZone(const QByteArray& ianaId)
{
    std::call_once(systemZoneOnce, [] {}); // the zone set here wins
    std::unique_ptr<icu::TimeZone> zone = SystemTimeZone::create(ianaId);
    if (!zone) {
        zone.reset(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(ianaId.toStdString())));
    }
    icu::TimeZone::adoptDefault(zone.release());
    currentGeneration.fetch_add(1, std::memory_order_relaxed);
    emit ClockEvents::instance()->zoneOrLocaleChanged();
}

void Clock::setLocale(const QByteArray& name)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name.constData()), status);
    currentGeneration.fetch_add(1, std::memory_order_relaxed);
    emit ClockEvents::instance()->zoneOrLocaleChanged();
}

quint64 Clock::generation()
{
    followSystemZoneOnce();
    return currentGeneration.load(std::memory_order_relaxed);
}
