#pragma once

#include <QString>

// The store's only way of telling about a failure: one line on standard
// output, written and flushed at once so that it is never lost or mixed.
namespace StoreConsole {

void printLine(const QString& line);

} // namespace StoreConsole
