#include "ClockEvents.h"

ClockEvents* ClockEvents::instance()
{
    // Never destroyed: views may still disconnect from it while the
    // process winds down.
    static ClockEvents* const events = new ClockEvents();
    return events;
}
