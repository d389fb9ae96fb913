/*
 * Prints how far the time-progress periods have run, as text lines or as one JSON document. It
 * first settles which periods to show, then computes and formats each in one loop that serves both
 * forms. The calculation comes from DateCalculator and the wording from ProgressText, so this code
 * only puts the parts together.
 */
#include "ProgressCommand.h"

#include "CliContext.h"
#include "CliOutput.h"
#include "DateCalculator.h"
#include "ProgressText.h"
#include "Strings.h"
#include "SubcommandParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

int ProgressCommand::run(const QStringList& arguments)
{
    const QCommandLineOption json(QStringLiteral("json"), QString());
    const QCommandLineOption all(QStringLiteral("all"), QString());
    const SubcommandParser parser(QStringLiteral("progress"), arguments, {json, all});
    if (parser.done()) {
        return *parser.done();
    }
    if (!parser.positional().isEmpty()) {
        return parser.badInput(
            QStringLiteral("unexpected argument “%1”").arg(parser.positional().constFirst()));
    }
    QList<TimeProgressPeriod> periods;
    if (parser.isSet(all)) {
        // With --all the periods come in the order of the enum's case list and the event file is
        // not read, since the context is created only in the other branch.
        periods = QList<TimeProgressPeriod>(EnumCases<TimeProgressPeriod>::all.begin(),
                                            EnumCases<TimeProgressPeriod>::all.end());
    } else {
        // The enabled ones, where the panel's list places them.
        CliContext context;
        for (const ListItem& item : context.store().sortedListItems()) {
            // The sorted list mixes events and periods. The kind must be checked before period()
            // is used, and the order of the remaining items is kept.
            if (item.kind() == ListItem::Kind::progress) {
                periods.append(item.period());
            }
        }
    }
    QJsonArray records;
    QByteArray lines;
    const QString dot = u' ' + Strings::text("·") + u' ';
    for (const TimeProgressPeriod period : periods) {
        const double fraction = DateCalculator::calculateTimeProgress(period);
        const DateCalculator::PeriodInfo info = DateCalculator::periodInfo(period);
        const QString percentage = ProgressText::percentage(fraction);
        const QString infoLine = ProgressText::infoLine(period, info);
        if (parser.isSet(json)) {
            // The fraction stays a number for scripts to calculate with, beside the percentage
            // already formatted as text. The help text of `progress` names these seven keys, so a
            // change here belongs there too.
            records.append(QJsonObject{
                {QStringLiteral("period"), rawValue(period)},
                {QStringLiteral("name"), displayName(period)},
                {QStringLiteral("fraction"), fraction},
                {QStringLiteral("percentage"), percentage},
                {QStringLiteral("elapsed"), info.elapsed},
                {QStringLiteral("total"), info.total},
                {QStringLiteral("info"), infoLine},
            });
        } else {
            lines += (displayName(period) + dot + percentage + dot + infoLine).toUtf8() + '\n';
        }
    }
    // The document replaces the still empty lines, so one write serves both forms. Without any
    // period, the JSON form still has its periods array and the text form prints nothing.
    if (parser.isSet(json)) {
        const QJsonObject document{{QStringLiteral("version"), 1},
                                   {QStringLiteral("now"), SubcommandParser::nowText()},
                                   {QStringLiteral("periods"), records}};
        lines = QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    CliOutput::write(lines);
    return 0;
}
