#pragma once

#include "Clock.h"
#include "EventEnums.h"

#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

// One dated event the user keeps. A plain value: two events are equal when all
// eleven fields are equal (the picture compared byte by byte).
struct Event
{
    QUuid id = QUuid::createUuid();
    QString name;
    // Both times default to now (from Clock), so that a record built field
    // by field is always writable: the file cannot hold an invalid time.
    QDateTime date = Clock::now();
    EventUnit unit = EventUnit::day;
    EventRepeat repeatRule = EventRepeat::noRepeat;
    EventReminder reminder = EventReminder::noRemind;
    std::optional<QString> icon;
    std::optional<QByteArray> iconImageData;
    EventType type = EventType::date;
    QDateTime createdAt = Clock::now();
    qint64 manualSortOrder = 0;

    // The date shown and counted for the event: its own date unless it
    // repeats and lies before today (see DateCalculator::nextOccurrence).
    [[nodiscard]] QDateTime nextOccurrence() const;

    // The id as upper-case 8-4-4-4-12 text, as files and list ids write it.
    [[nodiscard]] QString idText() const;

    friend bool operator==(const Event&, const Event&) = default;
};

// A new record with a fresh id, created now (from Clock).
[[nodiscard]] Event makeEvent(const QString& name, const QDateTime& date);

// Upper-case canonical text of a UUID.
[[nodiscard]] QString uuidText(const QUuid& id);
