/*
 * Prints the store's events in sorted order, as text lines or as one JSON document. Arguments are
 * checked before the store is opened, and a load problem ends the command before anything is
 * written, so a script never sees half a result.
 */
#include "ListCommand.h"

#include "BarFormat.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "SubcommandParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int ListCommand::run(const QStringList& arguments)
{
    const QCommandLineOption json(QStringLiteral("json"), QString());
    const SubcommandParser parser(QStringLiteral("list"), arguments, {json});
    if (parser.done()) {
        return *parser.done();
    }
    if (!parser.positional().isEmpty()) {
        return parser.badInput(
            QStringLiteral("unexpected argument “%1”").arg(parser.positional().constFirst()));
    }
    CliContext context;
    if (!context.loadProblem().isEmpty()) {
        return SubcommandParser::kFileProblem; // the store has said why
    }
    QJsonArray records;
    QByteArray lines;
    // Only one of records and lines fills up, depending on --json. With no events the text form
    // prints nothing.
    for (const Event& event : context.store().sortedEvents()) {
        const EventFacts facts = UpcomingEvents::factsOf(event);
        if (parser.isSet(json)) {
            records.append(BarFormat::jsonRecord(facts));
        } else {
            lines += BarFormat::outputLine(BarFormat::lineText(facts));
        }
    }
    if (parser.isSet(json)) {
        const QJsonObject document{{QStringLiteral("version"), 1},
                                   {QStringLiteral("now"), SubcommandParser::nowText()},
                                   {QStringLiteral("events"), records}};
        // The indented form ends in a newline already, unlike the compact one that BarFormat
        // completes itself.
        lines = QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    CliOutput::write(lines);
    return 0;
}
