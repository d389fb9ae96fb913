#pragma once

#include <QStringList>

// `kestrum list`: every event in the panel's order, as lines or as the
// versioned JSON document for scripts.
namespace ListCommand {

[[nodiscard]] int run(const QStringList& arguments);

} // namespace ListCommand
