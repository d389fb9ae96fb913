/*
 * Writes straight to file descriptors, so no buffer holds text back; results go to resultFd,
 * messages to standard error.
 */
#include "CliOutput.h"

#include <cstdio>
#include <unistd.h>

namespace {

int resultFd = STDOUT_FILENO;

void writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked for, so the loop goes on with the rest.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            return; // a closed reader ends the process through SIGPIPE before this
        }
        data += written;
        left -= written;
    }
}

} // namespace

void CliOutput::separateResultFromMessages()
{
    // Text still buffered must leave before the switch, or it would come out on standard error.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    if (saved < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        return; // everything stays on standard output
    }
    resultFd = saved;
}

void CliOutput::write(const QByteArray& bytes)
{
    writeAll(resultFd, bytes);
}

void CliOutput::writeLine(const QString& line)
{
    write(line.toUtf8() + '\n');
}

void CliOutput::error(const QString& line)
{
    writeAll(STDERR_FILENO, line.toUtf8() + '\n');
}
