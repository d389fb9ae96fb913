/*
 * Parses the options of one subcommand and keeps the outcome of construction in m_done. A parse
 * error, --help and an unreadable --now each set an exit code there, in that order of precedence,
 * so a caller must look at done() before it reads an option. Otherwise m_done stays empty, and a
 * valid --now has already pinned Clock.
 */
#include "SubcommandParser.h"

#include "CliContext.h"
#include "CliOutput.h"
#include "Clock.h"
#include "SubcommandHelp.h"

SubcommandParser::SubcommandParser(const QString& command, const QStringList& arguments,
                                   const QList<QCommandLineOption>& options, bool withNow)
    : m_command(command)
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions(options);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    m_parser.addOption(help);
    const QCommandLineOption now(QStringLiteral("now"), QString(), QStringLiteral("moment"));
    if (withNow) {
        m_parser.addOption(now);
    }
    if (!m_parser.parse(arguments)) {
        m_done = badInput(m_parser.errorText());
        return;
    }
    if (m_parser.isSet(help)) {
        CliOutput::write(SubcommandHelp::text(command).toUtf8());
        m_done = 0;
        return;
    }
    if (withNow && m_parser.isSet(now)) {
        const auto moment = CliContext::parseMoment(m_parser.value(now));
        if (!moment) {
            m_done = badInput(QStringLiteral("--now: “%1” is not a date and time such as "
                                             "2027-05-01T18:30 or 2027-05-01T16:30:00Z")
                                  .arg(m_parser.value(now)));
            return;
        }
        Clock::setNow(QDateTime::fromMSecsSinceEpoch(*moment, Qt::UTC));
    }
}

int SubcommandParser::badInput(const QString& problem) const
{
    // Both values go into one arg() call, so a percent sign with a number inside the problem text
    // is not replaced in turn.
    CliOutput::error(
        QStringLiteral("kestrum %1: %2 (see 'kestrum %1 --help')").arg(m_command, problem));
    return kBadInput;
}

QString SubcommandParser::nowText()
{
    return Clock::now().toString(Qt::ISODate);
}
