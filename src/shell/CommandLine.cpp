/*
 * Turns the argument list into one of three outcomes and writes its text to the caller's streams,
 * leaving it to the caller to end the process. Errors are looked for first, so an unknown option
 * or a stray argument wins over --help, and --help wins over --version. Help and version go to
 * `out`, errors to `err`.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

CommandLine::Outcome CommandLine::parse(const QStringList& arguments, QTextStream& out,
                                        QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Counts the days until and since the dates that matter, from the system "
                       "tray.\nStarting it while it runs opens the running one's panel."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // parse() only records an error; process() would print it and exit by itself.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n' << "Try '--help' for the options." << Qt::endl;
        return Outcome::exitError;
    }
    // The parser accepts positional arguments without complaint, so they are refused here:
    // `kestrum foo --help` ends with exitError and prints no help.
    if (!parser.positionalArguments().isEmpty()) {
        err << "Unexpected argument: " << parser.positionalArguments().constFirst() << '\n'
            << "Try '--help' for the options." << Qt::endl;
        return Outcome::exitError;
    }
    // The option list below is typed by hand, so an option added to the parser has to be added
    // there too.
    if (parser.isSet(help)) {
        // Written here rather than by helpText(), which needs an application
        // object: main() has none yet when it reads the options.
        out << "Usage: kestrum [options]\n"
            << "       kestrum next|list|progress|add|export|import ... (see 'kestrum next "
               "--help')\n"
            << parser.applicationDescription() << "\n\n"
            << "Options:\n"
            << "  -h, --help     Displays help on the command line options.\n"
            << "  -v, --version  Displays version information.\n"
            << "\n"
            << "Subcommands, for status bars and scripts (no display needed):\n"
            << "  next           The next upcoming events, for waybar, polybar, i3blocks,\n"
            << "                 argos or as plain text or JSON; --follow keeps it current.\n"
            << "  list           Every event, as lines or JSON (--json).\n"
            << "  progress       How far the year, quarter, month, week and day have run.\n"
            << "  add NAME DATE  Adds an event; a running Kestrum shows it at once.\n"
            << "  export FILE    Writes the events as JSON, or as iCalendar with --ics.\n"
            << "  import FILE    Reads events (JSON), a calendar (.ics) or contacts (.vcf).\n"
            << Qt::flush;
        return Outcome::exitOk;
    }
    // Both values are static and can be read without an application object, but the version prints
    // as empty unless it was set before this call.
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << Qt::endl;
        return Outcome::exitOk;
    }
    return Outcome::run;
}
