#pragma once

#include "PictureLimits.h"

#include <chrono>

// Every bound the website-icon finder keeps, in one place. A site is typed
// by the user but served by anyone: none of these may be lifted by what a
// server sends. Tests shorten the times.
struct FinderLimits
{
    // Redirects followed per request; each hop must stay on http or https.
    int maxRedirects = 5;
    // One request (one redirect hop), from sending it to its last byte.
    std::chrono::milliseconds requestTimeout{10'000};
    // The whole search: page, icons and the /favicon.ico fallback.
    std::chrono::milliseconds searchTimeout{20'000};
    // Bytes read from the page; the transfer is aborted past it.
    qint64 maxPageBytes = 2 * 1024 * 1024;
    // Icons downloaded per search, /favicon.ico included.
    int maxCandidates = 16;
    // An icon's bytes (the transfer is aborted past maxBytes) and what it may
    // decode to. Icons are drawn at most 128 pixels wide, so anything much
    // larger is a mistake or an attack.
    PictureLimits icon{1024 * 1024, 2048, 2048 * 2048, 32};
};
