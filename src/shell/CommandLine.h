#pragma once

#include <QStringList>

class QTextStream;

// The app's own options: --help and --version, nothing else (the subcommands
// for bars and scripts are src/cli's). Kestrum keeps its settings in the
// settings screen, not in options.
class CommandLine
{
public:
    enum class Outcome {
        run,       // no option: start the app
        exitOk,    // help or version was printed
        exitError, // an unknown option or argument; the error was printed
    };

    // Parses `arguments` (the program name first). Needs no application
    // object; the version is QCoreApplication::applicationVersion().
    [[nodiscard]] static Outcome parse(const QStringList& arguments, QTextStream& out,
                                       QTextStream& err);
};
