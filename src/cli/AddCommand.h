#pragma once

#include <QStringList>

// `kestrum add NAME DATE`: a new event, saved through the store as the
// panel saves one; prints its id. Bad input writes nothing.
namespace AddCommand {

[[nodiscard]] int run(const QStringList& arguments);

} // namespace AddCommand
