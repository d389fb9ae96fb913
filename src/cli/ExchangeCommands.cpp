/*
 * Moves events between the store and a file the user names. Both commands first settle the
 * arguments, then do the work in steps that each stop with one error line and kFileProblem. Export
 * loads the list, encodes it in memory and only then touches the target. Import works the other
 * way: it reads and decodes the whole file before the store is opened, so a file that fails to
 * decode leaves the event list alone.
 */
#include "ExchangeCommands.h"

#include "CliContext.h"
#include "CliOutput.h"
#include "Clock.h"
#include "EventFile.h"
#include "EventJson.h"
#include "IcsExport.h"
#include "ImportFile.h"
#include "Strings.h"
#include "SubcommandParser.h"

#include <QDir>
#include <variant>

namespace {

// The one FILE argument, or the exit code of bad input.
std::variant<QString, int> fileArgument(const SubcommandParser& parser)
{
    // An empty string counts as no file. With two arguments the message names the second, the
    // first one too many. The int alternative is an exit code that the caller returns unchanged.
    const QStringList positional = parser.positional();
    if (positional.isEmpty() || positional.constFirst().isEmpty()) {
        return parser.badInput(QStringLiteral("which file?"));
    }
    if (positional.size() > 1) {
        return parser.badInput(QStringLiteral("unexpected argument “%1”").arg(positional.at(1)));
    }
    return positional.constFirst();
}

} // namespace

int ExchangeCommands::runExport(const QStringList& arguments)
{
    const QCommandLineOption ics(QStringLiteral("ics"));
    const SubcommandParser parser(QStringLiteral("export"), arguments, {ics}, false);
    if (parser.done()) {
        return *parser.done();
    }
    const auto file = fileArgument(parser);
    if (const int* code = std::get_if<int>(&file)) {
        return *code;
    }
    const QString path = std::get<QString>(file);
    CliContext context;
    // An event file that did not read is not exported as an empty list.
    if (const QString problem = context.loadProblem(); !problem.isEmpty()) {
        CliOutput::error(problem);
        return SubcommandParser::kFileProblem;
    }
    const QList<Event>& events = context.store().events();
    const QByteArray bytes =
        parser.isSet(ics) ? IcsExport::encode(events, Clock::now()) : EventJson::encode(events);
    // Has to run before the write, while the earlier content of the target is still there. An
    // error here ends the export with the new bytes unwritten.
    if (const QString error = context.store().keepAsideBeforeReplacing(path); !error.isEmpty()) {
        CliOutput::error(QStringLiteral("kestrum export: ") + error);
        return SubcommandParser::kFileProblem;
    }
    if (const QString error = EventFile::write(path, bytes); !error.isEmpty()) {
        CliOutput::error(QStringLiteral("kestrum export: ") + error);
        return SubcommandParser::kFileProblem;
    }
    return 0;
}

int ExchangeCommands::runImport(const QStringList& arguments)
{
    const SubcommandParser parser(QStringLiteral("import"), arguments, {}, false);
    if (parser.done()) {
        return *parser.done();
    }
    const auto file = fileArgument(parser);
    if (const int* code = std::get_if<int>(&file)) {
        return *code;
    }
    const QString path = std::get<QString>(file);
    const EventFile::ReadResult read = EventFile::read(path);
    // A missing file is told apart from an unreadable one, so that the message can name the path;
    // for the other case read.error has the reason.
    if (!read.exists) {
        CliOutput::error(QStringLiteral("kestrum import: there is no file “%1”")
                             .arg(QDir::toNativeSeparators(path)));
        return SubcommandParser::kFileProblem;
    }
    if (!read.ok()) {
        CliOutput::error(QStringLiteral("kestrum import: ") + read.error);
        return SubcommandParser::kFileProblem;
    }
    const ImportResult result = ImportFile::decode(read.bytes, Clock::now());
    if (!result.ok()) {
        CliOutput::error(QStringLiteral("kestrum import: ") + result.error);
        return SubcommandParser::kFileProblem;
    }
    CliContext context;
    EventStore& store = context.store();
    // The merge works on the store's current events and returns a complete new list, which
    // setEvents then puts in place of the old one.
    const ImportOutcome outcome = applyImport(store.events(), result, store.nextManualSortOrder());
    store.setEvents(outcome.events);
    if (!store.save()) {
        return SubcommandParser::kFileProblem; // the store has said why
    }
    // Reached only after a successful save, so the result line is never printed for an import that
    // was not stored. An event list gets a fixed text, the other formats their counts.
    CliOutput::writeLine(result.format == ImportResult::Format::eventList
                             ? Strings::text("imported")
                             : outcome.summary());
    return 0;
}
