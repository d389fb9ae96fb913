/*
 * Decides whether a first argument names a subcommand and runs it without a GUI application. The
 * run sets up output and language first, copies the arguments without the program name, creates
 * the core application and hands the list to one command, whose return value becomes the exit
 * code.
 */
#include "Subcommands.h"

#include "AddCommand.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "ExchangeCommands.h"
#include "ListCommand.h"
#include "NextCommand.h"
#include "ProgressCommand.h"

#include <QCoreApplication>

bool Subcommands::handles(const QString& name)
{
    return name == QLatin1String("next") || name == QLatin1String("list") ||
           name == QLatin1String("progress") || name == QLatin1String("add") ||
           name == QLatin1String("export") || name == QLatin1String("import");
}

int Subcommands::run(int argc, char** argv)
{
    CliOutput::separateResultFromMessages();
    CliContext::useEnvironmentLanguage();
    // The parsers see "<subcommand> ..." as a program sees its arguments.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // A core application only: the store's watch and timers need its loop.
    QCoreApplication app(argc, argv);
    // handles() must have accepted the name before: an empty list has no first element, and a name
    // that no branch below matches runs as add.
    const QString command = arguments.constFirst();
    if (command == QLatin1String("next")) {
        return NextCommand::run(arguments);
    }
    if (command == QLatin1String("list")) {
        return ListCommand::run(arguments);
    }
    if (command == QLatin1String("progress")) {
        return ProgressCommand::run(arguments);
    }
    if (command == QLatin1String("export")) {
        return ExchangeCommands::runExport(arguments);
    }
    if (command == QLatin1String("import")) {
        return ExchangeCommands::runImport(arguments);
    }
    return AddCommand::run(arguments);
}
