#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

// The icons an HTML page declares: every <link> whose rel holds the token
// "icon" or an Apple touch icon's (so "shortcut icon" and "apple-touch-icon",
// but not "mask-icon"), in document
// order and without repeats, resolved against the page's <base href> or else
// its own address. Parsed with gumbo, as a browser would.
namespace IconLinkExtractor {

[[nodiscard]] QList<QUrl> extract(const QByteArray& html, const QUrl& pageUrl);

} // namespace IconLinkExtractor
