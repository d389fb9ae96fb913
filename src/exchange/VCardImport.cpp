/*
 * Turns the birthdays and anniversaries of contacts into yearly events. read() parses the bytes
 * into lines, groups them into cards, and takes each date line through kindOf(), parseDate() and
 * placed(). A malformed line or an impossible date refuses the whole file, whereas text dates,
 * dates of nameless contacts and repeated ids are only counted as skipped.
 */
#include "VCardImport.h"

#include "Clock.h"
#include "GregorianDate.h"
#include "LocalCalendar.h"
#include "VCardLines.h"

#include <QRegularExpression>

namespace VCardImport {
namespace {

using VCardLines::Line;

const QString kBirthdayIcon = QStringLiteral("🎂");
const QString kAnniversaryIcon = QStringLiteral("💍");

enum class Kind { birthday, anniversary };

struct Found
{
    Kind kind;
    CardDate date;
};

// One contact's lines, from BEGIN:VCARD to END:VCARD.
struct Card
{
    // The BEGIN and END lines themselves are not kept.
    QList<Line> lines;
};

// FN wins over N and N over ORG, whatever order the lines come in, and the first non-empty line of
// each counts. The result is empty when none gives a name, and read() then skips the contact's
// dates.
QString nameOf(const Card& card)
{
    QString formatted;
    QString structured;
    QString organisation;
    for (const Line& line : card.lines) {
        if (line.name == QLatin1String("FN") && formatted.isEmpty()) {
            formatted = line.text().simplified();
        } else if (line.name == QLatin1String("N") && structured.isEmpty()) {
            const QStringList parts = line.components();
            // Given (and additional) names first, then the family name.
            QStringList ordered;
            // N holds family, given, additional, prefix and suffix in that order, so
            // "Doe;Jane;Q.;Dr.;Jr." becomes "Dr. Jane Q. Doe Jr.". Missing or blank parts are left
            // out, so a short N leaves no double spaces.
            for (int index : {3, 1, 2, 0, 4}) {
                if (index < parts.size() && !parts[index].trimmed().isEmpty()) {
                    ordered << parts[index].trimmed();
                }
            }
            structured = ordered.join(u' ').simplified();
        } else if (line.name == QLatin1String("ORG") && organisation.isEmpty()) {
            organisation = line.components().value(0).simplified();
        }
    }
    if (!formatted.isEmpty()) {
        return formatted;
    }
    return structured.isEmpty() ? organisation : structured;
}

// A label belongs to a date by sharing its group, as in item1.X-ABDATE and item1.X-ABLABEL, so a
// date without a group cannot have one. The first label of the group decides, and a search within
// its text finds the word even when other characters surround it.
bool labelledAnniversary(const Card& card, const QString& group)
{
    if (group.isEmpty()) {
        return false;
    }
    for (const Line& line : card.lines) {
        if (line.group.compare(group, Qt::CaseInsensitive) == 0 &&
            line.name == QLatin1String("X-ABLABEL")) {
            return line.text().contains(QLatin1String("anniversary"), Qt::CaseInsensitive);
        }
    }
    return false;
}

// No value means the line is not a date to import; read() passes over it without counting it as
// skipped.
std::optional<Kind> kindOf(const Card& card, const Line& line)
{
    if (line.name == QLatin1String("BDAY")) {
        return Kind::birthday;
    }
    if (line.name == QLatin1String("ANNIVERSARY") || line.name == QLatin1String("X-ANNIVERSARY") ||
        line.name == QLatin1String("X-EVOLUTION-ANNIVERSARY") ||
        line.name == QLatin1String("X-MS-ANNIVERSARY")) {
        return Kind::anniversary;
    }
    if (line.name == QLatin1String("X-ABDATE") && labelledAnniversary(card, line.group)) {
        return Kind::anniversary;
    }
    return std::nullopt;
}

// Local midnight of the date; a date without a year in the current year
// (29 February in the last leap year, so that the yearly rule shows it on
// 28 February in other years).
QDateTime placed(const CardDate& date)
{
    LocalCalendar& calendar = LocalCalendar::current();
    qint64 year = date.year.value_or(Gregorian::fromJulianDay(calendar.today()).year);
    if (!date.year) {
        // In 2027 a 29 February steps back to 2024. The loop ends only for a day that some year
        // has, so the date must have passed parseDate(), which refuses 30 February.
        while (date.day > Gregorian::daysInMonth(year, date.month)) {
            --year;
        }
    }
    // startOfDay() supplies the instant of local midnight; Qt::UTC only says how the QDateTime
    // expresses it.
    return QDateTime::fromMSecsSinceEpoch(
        calendar.startOfDay(Gregorian::julianDay({year, date.month, date.day})), Qt::UTC);
}

} // namespace

std::optional<CardDate> parseDate(const QString& text, std::optional<qint64> omittedYear)
{
    // Accepts 19850412, 1985-04-12, --0412 and --04-12, each with an optional time after T that is
    // ignored. Captures 1 to 3 hold a full date, 4 and 5 one without a year. Shorter forms such as
    // 1985-04 do not match and give no date.
    static const QRegularExpression kForms(
        QStringLiteral(R"(^(?:(\d{4})-?(\d{2})-?(\d{2})|--(\d{2})-?(\d{2}))(?:T[0-9:.,+\-Z]*)?$)"));
    const QRegularExpressionMatch match = kForms.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    CardDate date;
    const bool withYear = match.hasCaptured(1);
    date.month = (withYear ? match.captured(2) : match.captured(4)).toInt();
    date.day = (withYear ? match.captured(3) : match.captured(5)).toInt();
    if (withYear) {
        date.year = match.captured(1).toLongLong();
        // Some address books write a placeholder year and name it in a parameter: 1604-03-15 with
        // 1604 as the omitted year becomes 15 March without a year.
        if (omittedYear && *date.year == *omittedYear) {
            date.year.reset();
        }
    }
    // Without a year, 29 February is a real day (of a leap year).
    const qint64 checkYear = date.year.value_or(2000);
    // The month range is tested first, so daysInMonth() is never asked about month 0 or 13. Year
    // 0000 matches the pattern but is refused here.
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        (date.year && (*date.year < 1 || *date.year > 9999)) ||
        date.day > Gregorian::daysInMonth(std::max<qint64>(checkYear, 1), date.month)) {
        return std::nullopt;
    }
    return date;
}

ImportResult read(QByteArrayView bytes)
{
    using Format = ImportResult::Format;
    if (bytes.contains('\0')) {
        return ImportResult::failure(Format::contacts,
                                     QStringLiteral("The contacts file is not a text file."));
    }
    VCardLines::Parsed parsed = VCardLines::parse(bytes);
    if (!parsed.error.isEmpty()) {
        return ImportResult::failure(
            Format::contacts,
            QStringLiteral("The contacts file has a malformed line: %1").arg(parsed.error));
    }
    QList<Card> cards;
    bool inside = false;
    // The lines are moved into their cards, so parsed.lines must not be read after this loop.
    // Lines outside a card are dropped.
    for (Line& line : parsed.lines) {
        if (line.name == QLatin1String("BEGIN") &&
            line.value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
            // A BEGIN while a card is still open starts the next card, and the earlier one keeps
            // its lines; only a card left open at the end of the file is an error.
            cards.append(Card());
            inside = true;
        } else if (line.name == QLatin1String("END") &&
                   line.value.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
            inside = false;
        } else if (inside) {
            cards.last().lines.append(std::move(line));
        }
    }
    if (inside) {
        return ImportResult::failure(Format::contacts,
                                     QStringLiteral("The contacts file ends inside a contact."));
    }

    ImportResult result;
    result.format = Format::contacts;
    QSet<QUuid> seen;
    for (const Card& card : cards) {
        const QString name = nameOf(card);
        // The name stands in when no UID has text. Two contacts of the same name without a UID
        // then share their ids, and the later one's dates are skipped.
        QString key = name;
        for (const Line& line : card.lines) {
            if (line.name == QLatin1String("UID") && !line.text().trimmed().isEmpty()) {
                key = line.text().trimmed();
                break;
            }
        }
        for (const Line& line : card.lines) {
            const auto kind = kindOf(card, line);
            if (!kind) {
                continue;
            }
            // A date given as text ("circa 1800") is no day to count to.
            if (line.parameter(QStringLiteral("VALUE")) == QLatin1String("TEXT") ||
                name.isEmpty()) {
                // Counted once per date line, so a nameless contact with a birthday and an
                // anniversary adds two.
                ++result.skipped;
                continue;
            }
            // Empty when the parameter is absent, in which case the year is taken as written.
            const QString omit = line.parameters.value(QStringLiteral("X-APPLE-OMIT-YEAR"));
            const auto date =
                parseDate(QString::fromUtf8(line.value),
                          omit.isEmpty() ? std::nullopt : std::optional<qint64>(omit.toLongLong()));
            if (!date) {
                // A year out of range is refused as the calendar refuses it.
                const QString shown = QString::fromUtf8(line.value).trimmed();
                // failure() starts a fresh result, so the events gathered from earlier contacts
                // are discarded too. This also catches dates in a form parseDate() does not
                // accept.
                return ImportResult::failure(
                    Format::contacts,
                    QStringLiteral("The contact “%1” has a date that is no day between the years 1 "
                                   "and 9999: “%2”.")
                        .arg(name, shown));
            }
            Event event;
            event.id = importedId(key + (*kind == Kind::birthday ? QStringLiteral("|birthday")
                                                                 : QStringLiteral("|anniversary")));
            // A second BDAY line in one contact gives the same id and ends here, so the first one
            // wins.
            if (seen.contains(event.id)) {
                ++result.skipped;
                continue;
            }
            seen.insert(event.id);
            event.name = name;
            event.date = placed(*date);
            // Every imported date repeats yearly, so one with a year starts in that year and one
            // without in the year placed() chose.
            event.repeatRule = EventRepeat::yearly;
            event.icon = *kind == Kind::birthday ? kBirthdayIcon : kAnniversaryIcon;
            event.createdAt = Clock::now();
            result.events.append(event);
        }
    }
    return result;
}

} // namespace VCardImport
