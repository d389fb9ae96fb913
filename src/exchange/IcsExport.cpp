/*
 * Writes events as iCalendar text, one content line at a time. The encoder emits the calendar
 * frame and passes each dated event on to be written with its start, recurrence and alarm; the
 * lines go through one Writer, which folds them and appends them to the result. Whole-day events
 * are written as local dates and the others as UTC times, and the listed occurrences must use the
 * same form as the start. The current day comes from the stamp, not from a clock.
 */
#include "IcsExport.h"

#include "GregorianDate.h"
#include "IcsRecurrenceFit.h"
#include "LocalCalendar.h"

#include <algorithm>

namespace IcsExport {
namespace {

constexpr int kMaxLineOctets = 75;

QByteArray utcText(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

QByteArray dateText(qint64 julianDay)
{
    const Gregorian::Date date = Gregorian::fromJulianDay(julianDay);
    // Pads to the fixed width of a DATE value: 7 March 987 becomes 09870307.
    return QByteArray::number(date.year).rightJustified(4, '0') +
           QByteArray::number(date.month).rightJustified(2, '0') +
           QByteArray::number(date.day).rightJustified(2, '0');
}

QByteArray frequency(EventRepeat rule)
{
    switch (rule) {
    case EventRepeat::daily:
        return "DAILY";
    case EventRepeat::weekly:
        return "WEEKLY";
    case EventRepeat::monthly:
        return "MONTHLY";
    case EventRepeat::yearly:
        return "YEARLY";
    case EventRepeat::noRepeat:
        break;
    }
    return {};
}

// Durations relative to DTSTART: a negative one rings before it, PT0S at the start itself. An
// empty result means that no alarm is written.
QByteArray trigger(EventReminder reminder)
{
    switch (reminder) {
    case EventReminder::onDay:
        return "PT0S";
    case EventReminder::dayBefore:
        return "-P1D";
    case EventReminder::weekBefore:
        return "-P1W";
    case EventReminder::noRemind:
        break;
    }
    return {};
}

class Writer
{
public:
    void line(const QByteArray& text) { m_bytes += foldLine(text); }
    [[nodiscard]] QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

void writeRecurrence(Writer& out, const Event& event, bool allDay, qint64 todayDay)
{
    if (event.repeatRule == EventRepeat::noRepeat) {
        return;
    }
    LocalCalendar& calendar = LocalCalendar::current();
    const qint64 start = event.date.toMSecsSinceEpoch();
    // Occurrences before today are left out of the list; DTSTART still carries the original date,
    // so the series keeps its beginning.
    const qint64 from = std::max(calendar.dayOf(start), todayDay);
    const Gregorian::Date first = Gregorian::fromJulianDay(from);
    // The list ends at the first of a month: from 15 May 2027 the bound is 1 May 2047.
    const qint64 to = Gregorian::julianDay({first.year + kListedYears, first.month, 1});
    if (IcsRecurrenceFit::fits(event, from)) {
        out.line("RRULE:FREQ=" + frequency(event.repeatRule));
        return;
    }
    // The rule itself goes along for this app's own import.
    out.line("X-KESTRUM-REPEAT:" + rawValue(event.repeatRule).toLatin1());
    for (const qint64 occurrence : IcsRecurrenceFit::occurrences(event, from, to)) {
        if (occurrence == start) {
            continue; // DTSTART is an occurrence already
        }
        out.line(allDay ? "RDATE;VALUE=DATE:" + dateText(calendar.dayOf(occurrence))
                        : "RDATE:" + utcText(occurrence));
    }
}

void writeEvent(Writer& out, const Event& event, const QByteArray& stamp, qint64 todayDay)
{
    LocalCalendar& calendar = LocalCalendar::current();
    const bool allDay = IcsRecurrenceFit::isAllDay(event);
    const qint64 start = event.date.toMSecsSinceEpoch();
    const QByteArray summary = escapeText(event.name);
    out.line("BEGIN:VEVENT");
    out.line("UID:" + event.idText().toLatin1());
    out.line("DTSTAMP:" + stamp);
    if (event.createdAt.isValid()) {
        out.line("CREATED:" + utcText(event.createdAt.toMSecsSinceEpoch()));
    }
    // An empty value is no value: libical refuses "SUMMARY:".
    if (!summary.isEmpty()) {
        out.line("SUMMARY:" + summary);
    }
    out.line(allDay ? "DTSTART;VALUE=DATE:" + dateText(calendar.dayOf(start))
                    : "DTSTART:" + utcText(start));
    writeRecurrence(out, event, allDay, todayDay);
    if (const QByteArray when = trigger(event.reminder); !when.isEmpty()) {
        out.line("BEGIN:VALARM");
        out.line("ACTION:DISPLAY");
        // A display alarm must have a DESCRIPTION, so an event without a name gets a fixed text.
        out.line("DESCRIPTION:" + (summary.isEmpty() ? QByteArray("Kestrum") : summary));
        out.line("TRIGGER:" + when);
        out.line("END:VALARM");
    }
    out.line("END:VEVENT");
}

} // namespace

QByteArray encode(const QList<Event>& events, const QDateTime& stamp)
{
    Writer out;
    out.line("BEGIN:VCALENDAR");
    out.line("VERSION:2.0");
    out.line("PRODID:-//Kestrum//Kestrum//EN");
    out.line("CALSCALE:GREGORIAN");
    out.line("X-WR-CALNAME:Kestrum");
    const QByteArray stampText = utcText(stamp.toMSecsSinceEpoch());
    const qint64 todayDay = LocalCalendar::current().dayOf(stamp.toMSecsSinceEpoch());
    for (const Event& event : events) {
        // A date outside what a DATE value can hold has no iCalendar form.
        if (event.type != EventType::date || !event.date.isValid()) {
            continue;
        }
        // The year is taken in local time, as the day of a whole-day event is.
        const qint64 year =
            Gregorian::fromJulianDay(LocalCalendar::current().dayOf(event.date.toMSecsSinceEpoch()))
                .year;
        if (year < 1 || year > 9999) {
            continue;
        }
        writeEvent(out, event, stampText, todayDay);
    }
    out.line("END:VCALENDAR");
    return out.take();
}

QByteArray escapeText(const QString& text)
{
    QByteArray escaped;
    // Works on UTF-8 bytes: all bytes of a character beyond ASCII are 0x80 or higher, so none can
    // be mistaken for one of the characters below. A semicolon gets a backslash before it, and a
    // CRLF becomes one backslash followed by n.
    const QByteArray utf8 = text.toUtf8();
    escaped.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case ';':
            escaped += "\\;";
            break;
        case ',':
            escaped += "\\,";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            // CRLF is one break; a lone CR is one too.
            if (i + 1 >= utf8.size() || utf8[i + 1] != '\n') {
                escaped += "\\n";
            }
            break;
        default:
            // Other control characters are not allowed in a TEXT value.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                // The unsigned comparison lets the bytes of characters beyond ASCII through; as
                // signed char values they would be below 0x20 and be dropped.
                escaped += c;
            }
        }
    }
    return escaped;
}

QByteArray foldLine(const QByteArray& line)
{
    QByteArray folded;
    folded.reserve(line.size() + line.size() / 64 * 3 + 2);
    qsizetype at = 0;
    int room = kMaxLineOctets;
    // An ASCII line of 160 octets gives pieces of 75, 74 and 11: from the second on, the space
    // takes one of the 75.
    while (line.size() - at > room) {
        // line[cut] is the first byte of the next piece. If index 75 holds the second byte of a
        // two-byte character, the cut moves back to 74 and the character goes whole to the next
        // line.
        qsizetype cut = at + room;
        // Back to the start of the UTF-8 character the cut would split.
        while (cut > at && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        folded += line.mid(at, cut - at);
        folded += "\r\n ";
        at = cut;
        room = kMaxLineOctets - 1; // the leading space counts
    }
    folded += line.mid(at);
    folded += "\r\n";
    return folded;
}

} // namespace IcsExport
