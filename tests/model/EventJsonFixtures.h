/*
 * Supplies reference data for the event JSON tests: the raw bytes of the golden file and a
 * hand-built list of events to hold against it. No state is kept, so a call reads the file or
 * builds the list afresh and the caller may change its copy. List order matters, because error
 * messages name an element by its index.
 */
#pragma once

#include "Event.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTimeZone>

// The events of fixtures/events.golden.json, built field by field so that the
// file, not the writer, is the reference.
namespace EventJsonFixtures {

// Text with an offset is shifted to UTC, so two spellings of one instant compare equal. Text that
// does not parse yields an invalid QDateTime and no error here.
inline QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs).toUTC();
}

inline QByteArray goldenBytes()
{
    // The macro must expand to a string literal, since it is joined to the file name at compile
    // time.
    QFile file(QStringLiteral(KESTRUM_JSON_FIXTURES "/events.golden.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        // Ends the program, so that a missing file is not mistaken for an empty document.
        qFatal("cannot open the golden file");
    }
    return file.readAll();
}

inline QList<Event> goldenEvents()
{
    QList<Event> events;

    Event christmas;
    christmas.id = QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    christmas.name = QStringLiteral("Christmas");
    christmas.date = utc("2025-12-24T18:00:00Z");
    christmas.unit = EventUnit::day;
    christmas.repeatRule = EventRepeat::yearly;
    christmas.reminder = EventReminder::dayBefore;
    christmas.icon = QStringLiteral("🎄");
    christmas.type = EventType::date;
    christmas.createdAt = utc("2025-03-14T09:30:00Z");
    christmas.manualSortOrder = 0;
    events.append(christmas);

    Event escapes;
    escapes.id = QUuid(QStringLiteral("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
    escapes.name = QString::fromUtf8("Say \"hi\" \\ to Zoë / 東京 🎉\nline\ttab\b\f\r\x01\x1f");
    escapes.date = utc("2026-01-01T00:00:00Z");
    escapes.unit = EventUnit::week;
    escapes.repeatRule = EventRepeat::noRepeat;
    escapes.reminder = EventReminder::noRemind;
    escapes.icon = QStringLiteral("star/fill");
    // The explicit length keeps the trailing zero byte, which a plain C string would lose.
    escapes.iconImageData = QByteArray("\xfb\xff\xbf\x00", 4); // "+/+/AA=="
    escapes.type = EventType::timeProgress;
    escapes.createdAt = utc("2025-03-14T09:30:00Z");
    // With the maximum on the next event this spans the whole 64-bit range; a double cannot hold
    // that maximum exactly.
    escapes.manualSortOrder = std::numeric_limits<qint64>::min();
    events.append(escapes);

    Event moon;
    moon.id = QUuid(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    moon.name = QStringLiteral("Moon");
    moon.date = utc("1969-07-20T20:17:40Z");
    moon.unit = EventUnit::month;
    moon.repeatRule = EventRepeat::daily;
    moon.reminder = EventReminder::onDay;
    moon.icon = QString();             // present but empty
    moon.iconImageData = QByteArray(); // present but empty
    moon.type = EventType::life;
    moon.createdAt = utc("0001-01-01T00:00:00Z");
    moon.manualSortOrder = std::numeric_limits<qint64>::max();
    events.append(moon);

    Event unicode;
    unicode.id = QUuid(QStringLiteral("ffffffff-ffff-4fff-bfff-ffffffffffff"));
    unicode.name = QStringLiteral("Ünïcödé ✓");
    unicode.date = utc("9999-12-31T23:59:59Z");
    unicode.unit = EventUnit::year;
    unicode.repeatRule = EventRepeat::weekly;
    unicode.reminder = EventReminder::weekBefore;
    unicode.type = EventType::date;
    unicode.createdAt = utc("2024-02-29T12:00:00Z");
    unicode.manualSortOrder = 42;
    events.append(unicode);

    // Leaves unit, reminder, type and icon unset, so these come from the defaults of Event.
    Event picture;
    picture.id = QUuid(QStringLiteral("12345678-9ABC-DEF0-1234-56789ABCDEF0"));
    picture.name = QString();
    picture.date = utc("2025-06-30T23:59:59Z");
    picture.repeatRule = EventRepeat::monthly;
    picture.iconImageData = QByteArray("\x89PNG\r\n\x1a\n", 8);
    picture.createdAt = utc("2025-03-14T09:30:00Z");
    picture.manualSortOrder = -1;
    events.append(picture);

    return events;
}

} // namespace EventJsonFixtures
