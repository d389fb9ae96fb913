/*
 * Turns upcoming events, or a read problem, into the bytes and exit code that each bar or script
 * format expects. render builds its text from barText, lineText or jsonRecord, applies the
 * escaping of the target format, and finishes through outputLine or compactJson. Event names come
 * in unescaped and stay so until that last stage, so a new format has to choose its own escaping.
 * Nothing here prints or keeps state: the caller writes the text and returns the code.
 */
#include "BarFormat.h"

#include "Strings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// i3blocks marks a block urgent when its command exits with 33.
constexpr int kI3blocksUrgent = 33;
// The last day count that still classes as soon: 7 gives soon, 8 gives later.
constexpr qint64 kSoonDays = 7;

QByteArray line(const QString& text)
{
    return BarFormat::outputLine(text);
}

QByteArray compactJson(const QJsonObject& object)
{
    // The compact form brings no line end of its own, and line breaks inside strings are written
    // as escapes, so one document is exactly one line for a bar that reads line by line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The formatter is a plain function pointer, so barText and lineText can be passed as they are. A
// single event gets no separator.
QString joined(const QList<EventFacts>& upcoming, QString (*text)(const EventFacts&),
               const QString& separator)
{
    QStringList parts;
    for (const EventFacts& facts : upcoming) {
        parts << text(facts);
    }
    return parts.join(separator);
}

QString utc(const QDateTime& moment)
{
    // ISODate leaves out milliseconds and marks UTC with a Z: 18:30 in a zone two hours ahead
    // becomes 16:30:00Z.
    return moment.toUTC().toString(Qt::ISODate);
}

// Argos reads " | " as the start of a line's options, so the bar character
// goes in as a character reference (argos lines are Pango markup).
QString argosText(const QString& text)
{
    // The Pango escaping has to come first. The other way round, the ampersand of the inserted
    // reference would be escaped as well and the bar would show the reference as text.
    return BarFormat::pangoEscaped(text).replace(QLatin1Char('|'), QStringLiteral("&#124;"));
}

// Polybar reads "%{" as the start of a formatting tag, with no way to escape
// it; an action tag runs a command on a click. A name from the event file
// (outside input) must not become one: a zero-width space splits the pair.
QString polybarText(QString text)
{
    return text.replace(QStringLiteral("%{"), QStringLiteral("%\u200B{"));
}

} // namespace

// Names match exactly, case included, so "Plain" gives nullopt, which NextCommand::run reports as
// bad input. A new kind needs an entry here and a case in both render and renderProblem.
std::optional<BarFormat::Kind> BarFormat::kindNamed(const QString& name)
{
    static const std::pair<const char*, Kind> kinds[] = {
        {"plain", Kind::plain},     {"json", Kind::json},         {"waybar", Kind::waybar},
        {"polybar", Kind::polybar}, {"i3blocks", Kind::i3blocks}, {"argos", Kind::argos},
    };
    for (const auto& [kindName, kind] : kinds) {
        if (name == QLatin1String(kindName)) {
            return kind;
        }
    }
    return std::nullopt;
}

QByteArray BarFormat::outputLine(const QString& text)
{
    QString single = text;
    for (QChar& c : single) {
        // This category covers newline, tab, escape and delete. Each is swapped one for one, so
        // the newline added at the end is the only one in the result.
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    return single.toUtf8() + '\n';
}

QString BarFormat::barText(const EventFacts& facts)
{
    return facts.event.name + u' ' + Strings::text("·") + u' ' + facts.countText;
}

QString BarFormat::lineText(const EventFacts& facts)
{
    return barText(facts) + u' ' + Strings::text("·") + u' ' + facts.dateText;
}

QString BarFormat::dayClass(qint64 days)
{
    // A negative count classes as today too, the same test render uses for the i3blocks urgent
    // code.
    if (days <= 0) {
        return QStringLiteral("today");
    }
    return days <= kSoonDays ? QStringLiteral("soon") : QStringLiteral("later");
}

QString BarFormat::pangoEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    // Each source character is visited once and the entities go to a separate string, so the
    // ampersands they bring in are not escaped a second time.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The help text of `list` names these keys for scripts, so the two must change together. An event
// without an icon gets a null, which keeps the key present in each record.
QJsonObject BarFormat::jsonRecord(const EventFacts& facts)
{
    const Event& event = facts.event;
    return QJsonObject{
        {QStringLiteral("id"), event.idText()},
        {QStringLiteral("name"), event.name},
        {QStringLiteral("date"), utc(event.date)},
        {QStringLiteral("next"), utc(facts.next)},
        {QStringLiteral("days"), facts.days},
        {QStringLiteral("unit"), rawValue(event.unit)},
        {QStringLiteral("value"), facts.value},
        {QStringLiteral("text"), facts.countText},
        {QStringLiteral("repeat"), rawValue(event.repeatRule)},
        {QStringLiteral("reminder"), rawValue(event.reminder)},
        {QStringLiteral("icon"), event.icon ? QJsonValue(*event.icon) : QJsonValue()},
    };
}

BarFormat::Output BarFormat::render(Kind kind, const QList<EventFacts>& upcoming,
                                    const QString& nowUtc)
{
    // Answered before the empty check, so that a script gets a whole document with an empty events
    // array instead of a blank line.
    if (kind == Kind::json) {
        QJsonArray events;
        for (const EventFacts& facts : upcoming) {
            events.append(jsonRecord(facts));
        }
        return {compactJson({{QStringLiteral("version"), 1},
                             {QStringLiteral("now"), nowUtc},
                             {QStringLiteral("events"), events}}),
                0};
    }
    // Nothing ahead: an empty line, on which the bars hide the module.
    if (upcoming.isEmpty()) {
        return {QByteArray("\n"), 0};
    }
    // The return above guarantees at least one entry; constFirst must not be called on an empty
    // list.
    const EventFacts& first = upcoming.constFirst();
    const QString separator = QStringLiteral(" | ");
    switch (kind) {
    case Kind::plain:
        return {line(joined(upcoming, barText, separator)), 0};
    case Kind::polybar:
        return {line(polybarText(joined(upcoming, barText, separator))), 0};
    case Kind::waybar: {
        // The tooltip keeps its line breaks because compactJson writes them as escapes; outputLine
        // would turn them into spaces.
        QJsonObject object{
            {QStringLiteral("text"), pangoEscaped(barText(first))},
            {QStringLiteral("tooltip"),
             pangoEscaped(joined(upcoming, lineText, QStringLiteral("\n")))},
            {QStringLiteral("class"), dayClass(first.days)},
            {QStringLiteral("alt"), first.event.icon && !first.event.icon->isEmpty()
                                        ? *first.event.icon
                                        : QStringLiteral("event")},
        };
        if (first.percentage) {
            object.insert(QStringLiteral("percentage"), *first.percentage);
        }
        return {compactJson(object), 0};
    }
    case Kind::i3blocks:
        // The full text holds all the events passed in, the short text only the soonest, and that
        // one alone decides the urgent code.
        return {line(joined(upcoming, barText, separator)) + line(barText(first)),
                first.days <= 0 ? kI3blocksUrgent : 0};
    case Kind::argos: {
        QByteArray text = line(argosText(barText(first))) + "---\n";
        for (const EventFacts& facts : upcoming) {
            // Each event goes through line by itself, since a newline inside the argument would
            // become a space and merge the menu lines.
            text += line(argosText(lineText(facts)));
        }
        return {text, 0};
    }
    // Already answered above; the case keeps the switch complete over Kind.
    case Kind::json:
        break;
    }
    return {};
}

// Plain and json stay empty with code 1, so a script cannot take a message for a result. The bars
// get visible text instead, and i3blocks also its urgent code.
BarFormat::Output BarFormat::renderProblem(Kind kind, const QString& problem)
{
    const QString shortText = QStringLiteral("Kestrum: the event file cannot be read");
    switch (kind) {
    case Kind::plain:
    case Kind::json:
        return {QByteArray(), 1};
    case Kind::polybar:
        return {line(shortText), 0};
    case Kind::waybar:
        return {compactJson({{QStringLiteral("text"), pangoEscaped(shortText)},
                             {QStringLiteral("tooltip"), pangoEscaped(problem)},
                             {QStringLiteral("class"), QStringLiteral("error")},
                             {QStringLiteral("alt"), QStringLiteral("error")}}),
                0};
    case Kind::i3blocks:
        return {line(shortText) + line(QStringLiteral("Kestrum: unreadable")), kI3blocksUrgent};
    case Kind::argos:
        return {line(argosText(shortText)) + "---\n" + line(argosText(problem)), 0};
    }
    return {};
}
