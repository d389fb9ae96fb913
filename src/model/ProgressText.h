#pragma once

#include "DateCalculator.h"
#include "EventEnums.h"

#include <QString>

// The texts of the time-progress screens, computed in C++ so the views only
// place them. Numbers follow the default locale (Clock's).
namespace ProgressText {

// "<year> <period name>": the year as plain digits, never grouped.
[[nodiscard]] QString title(TimeProgressPeriod period, qint64 year);

// "<adjective> · <elapsed>d/<total>d · <passed>"; the day period counts minutes
// in the same format.
[[nodiscard]] QString infoLine(TimeProgressPeriod period, const DateCalculator::PeriodInfo& info);

// The strings-table key of the period's adjective ("yearly", ... "daily").
[[nodiscard]] const char* adjectiveKey(TimeProgressPeriod period);

// The fraction as a percentage with exactly two fraction digits, through
// ICU's percent format for the locale ("42.37%" in en_US, "42,37 %" in de_DE).
[[nodiscard]] QString percentage(double fraction);

} // namespace ProgressText
