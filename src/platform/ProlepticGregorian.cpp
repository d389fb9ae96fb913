/*
 * Moves the Julian changeover of Gregorian calendars to the earliest date ICU can hold, either
 * directly or inside a date format.
 */
#include "ProlepticGregorian.h"

#include <memory>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>

void ProlepticGregorian::apply(icu::Calendar& calendar)
{
    if (auto* gregorian = dynamic_cast<icu::GregorianCalendar*>(&calendar)) {
        // The earliest possible change date: Gregorian rules for every date.
        UErrorCode status = U_ZERO_ERROR;
        gregorian->setGregorianChange(U_DATE_MIN, status);
    }
}

void ProlepticGregorian::apply(icu::DateFormat& format)
{
    const icu::Calendar* current = format.getCalendar();
    if (!current || !dynamic_cast<const icu::GregorianCalendar*>(current)) {
        return;
    }
    // The format exposes its calendar as const, so a clone is changed and handed back;
    // adoptCalendar takes ownership, hence the release.
    std::unique_ptr<icu::Calendar> calendar(current->clone());
    if (!calendar) {
        return;
    }
    apply(*calendar);
    format.adoptCalendar(calendar.release());
}
