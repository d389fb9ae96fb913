#pragma once

#include "UpcomingEvents.h"

#include <optional>
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// What `kestrum next` prints for each kind of status bar, from the upcoming
// events (soonest first, already cut to the count asked for).
namespace BarFormat {

enum class Kind { plain, json, waybar, polybar, i3blocks, argos };

[[nodiscard]] std::optional<Kind> kindNamed(const QString& name);

struct Output
{
    QByteArray text; // whole lines, each ending in a newline
    int exitCode = 0;
};

// `nowUtc` is written into the JSON form.
[[nodiscard]] Output render(Kind kind, const QList<EventFacts>& upcoming, const QString& nowUtc);

// In place of the events when the event file cannot be read: the bar shows
// that, and scripts (plain, json) get exit code 1.
[[nodiscard]] Output renderProblem(Kind kind, const QString& problem);

// One line of output, ending in a newline. A name is outside input: a line
// break would end a bar's line early, an escape sequence would drive the
// terminal; control characters become spaces.
[[nodiscard]] QByteArray outputLine(const QString& text);

// "Thesis deadline · 3 days"
[[nodiscard]] QString barText(const EventFacts& facts);
// "Thesis deadline · 3 days · May 1, 2027"
[[nodiscard]] QString lineText(const EventFacts& facts);
// "today" (0 days), "soon" (within 7 days) or "later".
[[nodiscard]] QString dayClass(qint64 days);

// The record of one event in the JSON documents of `next` and `list`.
[[nodiscard]] QJsonObject jsonRecord(const EventFacts& facts);

// Text for Pango markup: &, <, >, ' and " as entities.
[[nodiscard]] QString pangoEscaped(const QString& text);

} // namespace BarFormat
