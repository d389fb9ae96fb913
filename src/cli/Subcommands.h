#pragma once

#include <QStringList>

// The subcommands of `kestrum` for status bars and scripts: next, list,
// progress, add, export and import. They need no display and create no GUI object (a
// QCoreApplication at most), never hand over to a
// running instance, and read the app's own settings and event file.
namespace Subcommands {

// Whether `name` (the first argument) is one of them.
[[nodiscard]] bool handles(const QString& name);

// Runs `arguments` (the program name first, then the subcommand) and gives
// the exit code: 0 done, 1 the event file could not be read or written,
// 2 bad input (one line on standard error, nothing written), and for
// `next --format i3blocks` 33 when the next event is today.
[[nodiscard]] int run(int argc, char** argv);

} // namespace Subcommands
