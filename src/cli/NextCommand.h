#pragma once

#include <QStringList>

// `kestrum next`: the next upcoming events for a status bar or a script.
namespace NextCommand {

// `arguments` start with "next". --follow runs the application's loop.
[[nodiscard]] int run(const QStringList& arguments);

} // namespace NextCommand
