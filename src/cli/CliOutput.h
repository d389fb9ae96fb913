#pragma once

#include <QByteArray>
#include <QString>

// Where a subcommand writes. Standard output carries only the subcommand's
// own result: the store's failure lines (which it writes to standard output
// in the app) are sent to standard error instead, so a bar never reads them
// as its text. Every write is flushed at once; a reader that went away ends
// the process through SIGPIPE, without a message.
namespace CliOutput {

// Moves standard output aside for the result and points the process's
// standard output at standard error. Call once, before anything prints.
void separateResultFromMessages();

void write(const QByteArray& bytes);
void writeLine(const QString& line);
// One line on standard error.
void error(const QString& line);

} // namespace CliOutput
