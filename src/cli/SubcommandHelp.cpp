/*
 * Holds the help text of each subcommand and returns the one asked for by name. The texts are
 * plain UTF-8 literals that repeat facts decided elsewhere, such as option names, defaults, JSON
 * keys and exit codes, and nothing checks that they agree. A change to a subcommand therefore has
 * to be carried over here by hand.
 */
#include "SubcommandHelp.h"

namespace {

// Shared by next, list and progress, and appended after their own text. It starts directly with an
// option line, so each of those texts must end in a newline.
const char kNow[] = "  --now MOMENT      Count from this moment instead of now: 2027-05-01T18:30\n"
                    "                    (local time) or 2027-05-01T16:30:00Z.\n";

// The kinds must match the table in BarFormat::kindNamed, and the defaults, plain and 1, are set
// in NextCommand::run. Exit code 33 is kI3blocksUrgent and applies to a single run; with --follow
// only the first of the two i3blocks lines is printed.
const char kNext[] =
    "Usage: kestrum next [--format KIND] [--count N] [--follow] [--now MOMENT]\n"
    "The next upcoming events (today or later, soonest first) as the list shows them.\n"
    "\n"
    "  --format KIND     plain (default): one line, \"Thesis deadline · 3 days\";\n"
    "                    json: {\"version\":1,\"now\",\"events\":[...]} as in 'list --json';\n"
    "                    waybar: one JSON object (text, tooltip, class, percentage, alt);\n"
    "                    polybar: one line; i3blocks: full and short text, exit code 33\n"
    "                    when the next event is today; argos: the bar line, ---, a menu\n"
    "                    line per event.\n"
    "  --count N         Show the next N events (the tooltip, the menu, the line).\n"
    "  --follow          Keep running and print again whenever the text changes: at\n"
    "                    midnight, when the event file changes, when the time zone\n"
    "                    changes. Ends on SIGTERM or when the reader goes away.\n";

// The keys are those of BarFormat::jsonRecord. Neighbouring literals join into one, so a printed
// line ends only at a \n: the pieces with "next" and "days" come out as a single line.
const char kList[] = "Usage: kestrum list [--json] [--now MOMENT]\n"
                     "Every event, in the order the panel shows them.\n"
                     "\n"
                     "  --json            A versioned document for scripts: {\"version\":1,\n"
                     "                    \"now\",\"events\":[{\"id\",\"name\",\"date\",\"next\","
                     "\"days\",\n"
                     "                    \"unit\",\"value\",\"text\",\"repeat\",\"reminder\","
                     "\"icon\"}]}\n"
                     "                    (see kestrum(1)).\n";

// The keys follow the record built in ProgressCommand::run, and --all there skips the list's own
// choice of periods.
const char kProgress[] = "Usage: kestrum progress [--json] [--all] [--now MOMENT]\n"
                         "The time-progress periods shown in the list, with their percentage\n"
                         "and how many days (minutes for the day) have passed.\n"
                         "\n"
                         "  --all             Every period, shown in the list or not.\n"
                         "  --json            {\"version\":1,\"now\",\"periods\":[{\"period\","
                         "\"name\",\n"
                         "                    \"fraction\",\"percentage\",\"elapsed\","
                         "\"total\",\"info\"}]}\n";

const char kAdd[] =
    "Usage: kestrum add NAME DATE [--unit UNIT] [--repeat RULE] [--icon TEXT] [--reminder WHEN]\n"
    "Adds an event to the list, saved as the panel saves, and prints its id. A running\n"
    "Kestrum shows it at once.\n"
    "\n"
    "  DATE              2027-05-01 or 2027-05-01T18:30, local time.\n"
    "  --unit UNIT       day (default), week, month or year.\n"
    "  --repeat RULE     none (default), daily, weekly, monthly or yearly.\n"
    "  --icon TEXT       An emoji or a symbol name shown as the event's icon.\n"
    "  --reminder WHEN   none (default), onDay, dayBefore or weekBefore.\n"
    "\n"
    "Bad input (no name, a day that does not exist, an unknown unit) is one line on\n"
    "standard error and exit code 2; nothing is written.\n";

// Without --ics the export uses EventJson::encode, with it IcsExport::encode. Either way the bytes
// are complete before FILE is replaced.
const char kExport[] =
    "Usage: kestrum export [--ics] FILE\n"
    "Writes the event list to FILE (replaced atomically), as the settings' export does.\n"
    "\n"
    "  --ics             An iCalendar file (RFC 5545) for other calendars instead of\n"
    "                    the JSON event list: one VEVENT per event, all-day at local\n"
    "                    midnight, repeats as RRULE or as the listed days, reminders\n"
    "                    as alarms.\n";

// The promise that nothing is imported rests on the order in runImport, which decodes the whole
// file before it opens the store. The quoted counts stand for the summary line of a calendar or
// contacts; an event list prints a fixed text instead.
const char kImport[] =
    "Usage: kestrum import FILE\n"
    "Reads FILE, told apart by its content, and prints the result line.\n"
    "\n"
    "  An event list (.json) replaces the list, as the settings' import does.\n"
    "  A calendar (.ics) or contacts (.vcf: birthdays and anniversaries) add their\n"
    "  events; an event already in the list (same id or UID) is skipped, so the same\n"
    "  file imported twice adds nothing twice: \"12 imported, 2 simplified, 1 skipped\".\n"
    "\n"
    "A file that cannot be taken whole (over 64 MiB, neither format, a malformed line,\n"
    "an event without a start or a date outside the years 1 to 9999) is one line on\n"
    "standard error and exit code 1; nothing is imported.\n";

} // namespace

QString SubcommandHelp::text(const QString& command)
{
    if (command == QLatin1String("next")) {
        // fromUtf8 is needed because the text holds characters outside ASCII, such as the middle
        // dot in the example line.
        return QString::fromUtf8(kNext) + QString::fromUtf8(kNow);
    }
    if (command == QLatin1String("list")) {
        return QString::fromUtf8(kList) + QString::fromUtf8(kNow);
    }
    if (command == QLatin1String("progress")) {
        return QString::fromUtf8(kProgress) + QString::fromUtf8(kNow);
    }
    if (command == QLatin1String("export")) {
        // Export and import return their text without the --now lines.
        return QString::fromUtf8(kExport);
    }
    if (command == QLatin1String("import")) {
        return QString::fromUtf8(kImport);
    }
    // The fallback: "add" ends up here, and so does any name not matched above. A new subcommand
    // needs its own branch before this line, or it would show the help of `add`.
    return QString::fromUtf8(kAdd);
}
