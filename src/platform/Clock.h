#pragma once

#include <QByteArray>
#include <QDateTime>

// The one place the app asks for "now", the time zone and the locale.
// The real binary follows the system (TZ, LANG); tests pin all three.
// Every local-time computation goes through ICU's default time zone and
// locale, which this class sets, never through Qt's own local time. The
// zone always carries the system database's rules (SystemTimeZone), also
// before anything set it: the first call of generation() installs them for
// the zone the process runs in.
class Clock
{
public:
    Clock() = delete;

    // The current moment in UTC (the fixed moment while a test pins it).
    [[nodiscard]] static QDateTime now();
    [[nodiscard]] static qint64 nowMSecs();

    // Pins "now" to a fixed moment; advance() moves a pinned clock.
    static void setNow(const QDateTime& moment);
    static void advance(qint64 msecs);
    static void resetNow();

    // Replace ICU's default time zone (an IANA id such as "Europe/Berlin",
    // with the system's rules for it when the system knows it)
    // or locale (such as "en_US" or "de-DE"). Both announce the change
    // through ClockEvents::zoneOrLocaleChanged().
    static void setTimeZone(const QByteArray& ianaId);
    static void setLocale(const QByteArray& name);

    // Changes whenever the time zone or the locale is replaced, so that
    // cached calendars and formatters know to rebuild themselves.
    [[nodiscard]] static quint64 generation();
};
