#pragma once

#include <QFlags>

// Why a website-icon search found nothing. The form shows one message for
// all of them; they tell apart which limit stopped a search.
enum class FetchFailure {
    NotHttp = 0x01,          // an address or redirect hop left http and https
    TooManyRedirects = 0x02, // more hops than the limit, loops included
    TooLarge = 0x04,         // a body passed its byte cap
    TimedOut = 0x08,         // a request or the whole search ran out of time
    Network = 0x10,          // connection refused or lost, an HTTP error status
    NoIcon = 0x20,           // the page declared no icon and /favicon.ico gave none
    Unusable = 0x40,         // bytes arrived but are no picture within the limits
};
Q_DECLARE_FLAGS(FetchFailures, FetchFailure)
Q_DECLARE_OPERATORS_FOR_FLAGS(FetchFailures)
