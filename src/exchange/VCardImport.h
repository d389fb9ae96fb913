#pragma once

#include "ImportResult.h"

#include <optional>
#include <QByteArrayView>

// Birthdays and anniversaries of a vCard file (versions 3 and 4, and the
// 2.1 forms phones still write; many contacts per file): BDAY becomes a
// yearly event named after the contact with the icon 🎂; ANNIVERSARY,
// X-ANNIVERSARY and an X-ABDATE labelled as an anniversary one with 💍.
namespace VCardImport {

// A date of a contact: a year (none when the card leaves it out), month, day.
struct CardDate
{
    std::optional<qint64> year;
    int month = 1;
    int day = 1;
    friend bool operator==(const CardDate&, const CardDate&) = default;
};

// "1987-04-15", "19870415", "--0415", "--04-15", a date and time
// ("1987-04-15T10:00:00Z", its date counts); nothing when the text is none
// of these or names no real day. `omittedYear` is X-APPLE-OMIT-YEAR's year,
// which stands for "no year".
[[nodiscard]] std::optional<CardDate> parseDate(const QString& text,
                                                std::optional<qint64> omittedYear = {});

[[nodiscard]] ImportResult read(QByteArrayView bytes);

} // namespace VCardImport
