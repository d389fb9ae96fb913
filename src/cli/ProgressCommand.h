#pragma once

#include <QStringList>

// `kestrum progress`: the time-progress periods the list shows (or all of
// them) with their percentage and the detail screen's info line.
namespace ProgressCommand {

[[nodiscard]] int run(const QStringList& arguments);

} // namespace ProgressCommand
