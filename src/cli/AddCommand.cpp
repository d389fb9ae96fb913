/*
 * Turns the arguments of an add command into one new event in the stored list. The input is
 * checked in the order name, date, unit, repeat, reminder, and the first problem ends the run with
 * its message. The store is asked for only after these checks pass, so rejected input never
 * reaches the save. The new event's id is printed once the save has succeeded.
 */
#include "AddCommand.h"

#include "CliContext.h"
#include "CliOutput.h"
#include "SubcommandParser.h"

namespace {

// The option's value as a case of E; "none" names the first case
// (noRepeat, noRemind).
template<typename E> std::optional<E> caseNamed(const QString& text)
{
    // The first case can also be given by its raw name, which falls through to the lookup below;
    // unknown text gives an empty optional.
    if (text == QLatin1String("none")) {
        return EnumCases<E>::all.front();
    }
    return fromRawValue<E>(text);
}

// Lists the accepted words for an error message. withNone must match how the option is read: true
// for those going through caseNamed, false for the unit, where "none" is not translated.
template<typename E> QString caseNames(bool withNone)
{
    QStringList names;
    for (E value : EnumCases<E>::all) {
        names << (withNone && value == EnumCases<E>::all.front() ? QStringLiteral("none")
                                                                 : rawValue(value));
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

int AddCommand::run(const QStringList& arguments)
{
    const QCommandLineOption unit(QStringLiteral("unit"), QString(), QStringLiteral("unit"),
                                  QStringLiteral("day"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QString(), QStringLiteral("rule"),
                                    QStringLiteral("none"));
    const QCommandLineOption icon(QStringLiteral("icon"), QString(), QStringLiteral("text"));
    const QCommandLineOption reminder(QStringLiteral("reminder"), QString(), QStringLiteral("when"),
                                      QStringLiteral("none"));
    const SubcommandParser parser(QStringLiteral("add"), arguments, {unit, repeat, icon, reminder},
                                  false);
    // A set value means the parser has already settled the exit code, so it is returned before any
    // argument is read.
    if (parser.done()) {
        return *parser.done();
    }
    const QStringList positional = parser.positional();
    // Trimming serves the blank check only; the name is passed on as typed.
    if (positional.isEmpty() || positional.constFirst().trimmed().isEmpty()) {
        return parser.badInput(QStringLiteral("the event needs a name"));
    }
    if (positional.size() < 2) {
        return parser.badInput(QStringLiteral("the event needs a date such as 2027-05-01"));
    }
    // An unquoted name ends up here: Summer party 2027-05-01 gives three positionals, and the
    // message quotes the third, the date.
    if (positional.size() > 2) {
        return parser.badInput(QStringLiteral("unexpected argument “%1” (a name with spaces "
                                              "goes in quotes)")
                                   .arg(positional.at(2)));
    }
    const auto date = CliContext::parseMoment(positional.at(1));
    if (!date) {
        return parser.badInput(QStringLiteral("“%1” is not a date such as 2027-05-01 or "
                                              "2027-05-01T18:30")
                                   .arg(positional.at(1)));
    }
    const auto eventUnit = fromRawValue<EventUnit>(parser.value(unit));
    if (!eventUnit) {
        return parser.badInput(QStringLiteral("--unit: “%1” is none of %2")
                                   .arg(parser.value(unit), caseNames<EventUnit>(false)));
    }
    const auto repeatRule = caseNamed<EventRepeat>(parser.value(repeat));
    if (!repeatRule) {
        return parser.badInput(QStringLiteral("--repeat: “%1” is none of %2")
                                   .arg(parser.value(repeat), caseNames<EventRepeat>(true)));
    }
    const auto eventReminder = caseNamed<EventReminder>(parser.value(reminder));
    if (!eventReminder) {
        return parser.badInput(QStringLiteral("--reminder: “%1” is none of %2")
                                   .arg(parser.value(reminder), caseNames<EventReminder>(true)));
    }

    Event event =
        makeEvent(positional.constFirst(), QDateTime::fromMSecsSinceEpoch(*date, Qt::UTC));
    event.unit = *eventUnit;
    event.repeatRule = *repeatRule;
    event.reminder = *eventReminder;
    // An empty icon counts as not given and keeps what makeEvent set.
    if (parser.isSet(icon) && !parser.value(icon).isEmpty()) {
        event.icon = parser.value(icon);
    }

    // The panel's own save: the list as read plus the new event, written
    // atomically; an unreadable file is kept aside first, never overwritten.
    CliContext context;
    EventStore& store = context.store();
    // Taken while the store still holds the list without the new event.
    event.manualSortOrder = store.nextManualSortOrder();
    QList<Event> events = store.events();
    events.append(event);
    store.setEvents(events);
    if (!store.save()) {
        return SubcommandParser::kFileProblem; // the store has said why
    }
    // Printed after the save, so a script that receives an id can rely on the event being stored.
    CliOutput::writeLine(event.idText());
    return 0;
}
