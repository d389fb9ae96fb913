#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QtGlobal>

// The rules of the form's date field: the locale's short date as editable
// text (with the year in four digits, so that any year from 1 to 9999 reads
// back as itself), read back strictly, and stepped part by part. Only the local date
// is ever edited: the wall-clock time of the date being replaced is kept.
// Works in ICU's default locale, calendar and time zone, as set by Clock.
class ShortDateField
{
public:
    enum class Part { day, month, year };

    // A stepped date, its text, and where the cursor goes so that it stays
    // on the part that moved.
    struct Step
    {
        qint64 msecs = 0;
        QString text;
        int cursor = 0;
    };

    ShortDateField() = delete;

    // The local date of `msecs` as the field shows it ("3/5/2026" in US
    // English, "05.03.2026" in German, "3/5/0026" for the year 26).
    [[nodiscard]] static QString text(qint64 msecs);

    // The local date of `msecs` as ISO 8601 ("2026-03-05"), in the
    // Gregorian calendar whatever the locale's is.
    [[nodiscard]] static QString isoText(qint64 msecs);

    // The date the whole of `text` names, in the locale's short form or as
    // an ISO date ("2026-12-20"), at the wall-clock time of `keepTimeOf`;
    // empty when the text is not a date of the calendar or lies outside the
    // years 1 to 9999. Years are read as typed: "26" is the year 26.
    [[nodiscard]] static std::optional<qint64> parse(const QString& text, qint64 keepTimeOf);

    // The part under `cursor` in `text`: the n-th run of letters and digits
    // in the text is the n-th part of the locale's pattern. A cursor in the
    // separators after a run belongs to that run.
    [[nodiscard]] static std::optional<Part> partAt(const QString& text, int cursor);

    // Moves the part under `cursor` by `delta` (day and month wrap within
    // their month and year, keeping the others; a year step pins 29 February
    // to the 28th). The date stepped is the one `text` names, or `lastValid`
    // when the text is not a date. Empty when the result would leave the
    // years 1 to 9999.
    [[nodiscard]] static std::optional<Step> step(const QString& text, int cursor, qint64 lastValid,
                                                  int delta);

    // Whether an instant can be written to the event file: its UTC year is
    // between 1 and 9999.
    [[nodiscard]] static bool inRange(qint64 msecs);
};
