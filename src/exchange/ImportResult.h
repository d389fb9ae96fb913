#pragma once

#include "Event.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// What an imported file holds for the event list, before it meets the list.
// A file is taken whole or not at all: with an error there are no events.
struct ImportResult
{
    // unknown: a file refused before its format was known.
    enum class Format { eventList, calendar, contacts, unknown };

    Format format = Format::eventList;
    // In the file's order, each with a stable id (the file's own, or one
    // derived from it), so that a second import finds them again.
    QList<Event> events;
    // Ids of events whose repetition had no equal here and became a one-time
    // event at its next occurrence.
    QSet<QUuid> simplified;
    // Entries of the file that became no event (an override of a single
    // occurrence, a cancelled event, an id the file holds twice).
    int skipped = 0;
    // Empty when the file was read; otherwise one line saying why not.
    QString error;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
    [[nodiscard]] static ImportResult failure(Format format, const QString& error);
};

// The list after an import, and the counts of the result line.
struct ImportOutcome
{
    QList<Event> events;
    int imported = 0;
    int simplified = 0;
    int skipped = 0;

    // "12 imported, 2 simplified, 1 skipped" in the user's language.
    [[nodiscard]] QString summary() const;
};

// A calendar or contacts import adds its events to `current` (new ones at
// the end of the manual order, from `firstSortOrder` on); an event whose id
// the list holds already is skipped. An event list replaces `current`
// whole, as the event file would.
[[nodiscard]] ImportOutcome applyImport(const QList<Event>& current, const ImportResult& result,
                                        qint64 firstSortOrder);

// The id of an imported entry: `key` itself when it is a UUID, otherwise a
// name-based UUID derived from it (the same key always gives the same id).
[[nodiscard]] QUuid importedId(const QString& key);
