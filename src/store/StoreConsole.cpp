/*
 * Sends text to C stdio as UTF-8, newline included, in one call.
 */
#include "StoreConsole.h"

#include <cstdio>

namespace StoreConsole {

void printLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // The explicit length lets embedded null characters through.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace StoreConsole
