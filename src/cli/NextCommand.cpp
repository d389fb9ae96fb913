/*
 * Prints the upcoming events in the chosen format, once or for as long as the process runs. The
 * options are validated in full first, so bad input never reaches the store. Both modes get their
 * text from the local render function; the single run also returns its exit code, while --follow
 * hands the function to NextFollower and enters the event loop.
 */
#include "NextCommand.h"

#include "BarFormat.h"
#include "CliContext.h"
#include "CliOutput.h"
#include "NextFollower.h"
#include "SubcommandParser.h"
#include "SystemZoneWatch.h"

#include <QCoreApplication>

namespace {

BarFormat::Output render(CliContext& context, BarFormat::Kind kind, int count)
{
    // Asked again on each call, so under --follow the text can change between the events and the
    // problem message.
    if (const QString problem = context.loadProblem(); !problem.isEmpty()) {
        return BarFormat::renderProblem(kind, problem);
    }
    return BarFormat::render(kind, UpcomingEvents::upcoming(context.store().events(), count),
                             SubcommandParser::nowText());
}

} // namespace

int NextCommand::run(const QStringList& arguments)
{
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("kind"),
                                    QStringLiteral("plain"));
    const QCommandLineOption count(QStringLiteral("count"), QString(), QStringLiteral("n"),
                                   QStringLiteral("1"));
    const QCommandLineOption follow(QStringLiteral("follow"), QString());
    const SubcommandParser parser(QStringLiteral("next"), arguments, {format, count, follow});
    if (parser.done()) {
        return *parser.done();
    }
    if (!parser.positional().isEmpty()) {
        return parser.badInput(
            QStringLiteral("unexpected argument “%1”").arg(parser.positional().constFirst()));
    }
    const auto kind = BarFormat::kindNamed(parser.value(format));
    if (!kind) {
        return parser.badInput(QStringLiteral("--format: “%1” is none of plain, json, waybar, "
                                              "polybar, i3blocks, argos")
                                   .arg(parser.value(format)));
    }
    bool numeric = false;
    const int shown = parser.value(count).toInt(&numeric);
    // toInt fails on "2x", on an empty value and on numbers beyond int; 0 and negative numbers
    // parse but are refused by the second test.
    if (!numeric || shown < 1) {
        return parser.badInput(QStringLiteral("--count: “%1” is not a whole number of 1 or more")
                                   .arg(parser.value(count)));
    }

    if (!parser.isSet(follow)) {
        CliContext context;
        const BarFormat::Output output = render(context, *kind, shown);
        CliOutput::write(output.text);
        const bool scriptFormat = *kind == BarFormat::Kind::plain || *kind == BarFormat::Kind::json;
        // Only the script formats report the problem this way. A bar keeps the code from
        // renderProblem: 0 for waybar, 33 for i3blocks.
        if (scriptFormat && !context.loadProblem().isEmpty()) {
            return SubcommandParser::kFileProblem;
        }
        return output.exitCode;
    }

    // "Today" follows the system's zone as the app's does (unless TZ is set).
    SystemZoneWatch zoneWatch;
    CliContext context;
    // The callback holds context, kind and shown by reference. They stay valid because exec runs
    // inside this function, before its locals are destroyed.
    NextFollower follower(context.store(), [&] {
        const QByteArray text = render(context, *kind, shown).text;
        // i3blocks in persist mode takes every line as a new full text: only
        // the first of its two lines.
        return *kind == BarFormat::Kind::i3blocks ? text.left(text.indexOf('\n') + 1) : text;
    });
    follower.start();
    return QCoreApplication::exec();
}
