#include "DateCalculator.h"

// Placeholder until the calendar arithmetic lands.
namespace DateCalculator {
qint64 daysRemaining(const QDateTime&) { return 0; }
qint64 remaining(const QDateTime&, EventUnit) { return 0; }
QDateTime nextOccurrence(const Event& event) { return event.date; }
double timeProgress(TimeProgressPeriod) { return 0; }
double calculateTimeProgress(TimeProgressPeriod) { return 0; }
PeriodInfo periodInfo(TimeProgressPeriod) { return {}; }
void clearProgressCache() {}
} // namespace DateCalculator
