#pragma once

#include <optional>
#include <QList>
#include <QString>
#include <QtGlobal>

// The rules of the form's date field: the locale's short date as editable
// text (with the full year, so that any year from 1 to 9999 reads back as
// itself), read back strictly, and stepped part by part. Only the local date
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
    // English, "05.03.2026" in German).
    [[nodiscard]] static QString text(qint64 msecs);

    // The date the whole of `text` names, at the wall-clock time of
    // `keepTimeOf`; empty when the text is not a date of the calendar or lies
    // outside the years 1 to 9999. A two-digit year is read in the century
    // around today.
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
