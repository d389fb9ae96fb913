#pragma once

#include <QStringList>

// `kestrum export [--ics] FILE` and `kestrum import FILE`: the settings'
// export and import without the panel. The export writes the event list
// (JSON, or iCalendar with --ics) atomically; the import reads an event
// list, a calendar or contacts, told apart by content, and prints its
// result line.
namespace ExchangeCommands {

[[nodiscard]] int runExport(const QStringList& arguments);
[[nodiscard]] int runImport(const QStringList& arguments);

} // namespace ExchangeCommands
