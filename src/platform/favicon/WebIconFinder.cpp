/*
 * Runs a search in stages: find() downloads the page, pageEnded() turns it into icon addresses,
 * fetchCandidates() downloads those side by side, and candidatesEnded() picks one, tries the
 * fallback or gives up. Each stage drops its downloads before the next begins, so m_downloads
 * holds the current stage alone. Failures gather in m_failures without ending the search, and one
 * deadline spans all stages.
 */
#include "WebIconFinder.h"

#include "BoundedDownload.h"
#include "CandidatePicker.h"
#include "IconLinkExtractor.h"

#include <algorithm>
#include <QNetworkAccessManager>

WebIconFinder::WebIconFinder(QObject* parent, const FinderLimits& limits)
    : IconFinder(parent), m_network(new QNetworkAccessManager(this)), m_limits(limits)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Out of time: keep whatever icons already arrived.
        m_failures |= FetchFailure::TimedOut;
        // While the page is still loading m_bodies is empty, so this ends in fail(); the TimedOut
        // flag keeps the fallback from starting.
        candidatesEnded();
    });
}

WebIconFinder::~WebIconFinder()
{
    abandon();
}

void WebIconFinder::find(const QUrl& url)
{
    // Raising the number first also silences an answer that an earlier finish() or fail() has
    // already queued.
    ++m_search;
    abandon();
    m_failures = {};
    m_bodies.clear();
    m_triedFavicon = false;
    m_faviconUrl = url.resolved(QUrl(QStringLiteral("/favicon.ico")));
    m_deadline.start(m_limits.searchTimeout);

    BoundedDownload* page = download(m_limits.maxPageBytes);
    connect(page, &BoundedDownload::succeeded, this, &WebIconFinder::pageEnded);
    connect(page, &BoundedDownload::failed, this, [this](FetchFailure why) {
        // The page may be gone while the site still serves its icon.
        m_failures |= why;
        // Empty arguments leave just the fallback, at the root of the address given to find().
        pageEnded({}, {});
    });
    page->start(url);
}

BoundedDownload* WebIconFinder::download(qint64 maxBytes)
{
    auto* download = new BoundedDownload(m_network, m_limits, maxBytes, this);
    m_downloads.append(download);
    return download;
}

void WebIconFinder::pageEnded(const QByteArray& html, const QUrl& pageUrl)
{
    abandon(); // the page's download is done
    // Redirects may have led to another host, so the root is taken from where the page really came
    // from.
    if (pageUrl.isValid())
        m_faviconUrl = pageUrl.resolved(QUrl(QStringLiteral("/favicon.ico")));
    QList<QUrl> declared =
        html.isEmpty() ? QList<QUrl>() : IconLinkExtractor::extract(html, pageUrl);
    // Leave room for the fallback within the candidate limit.
    declared = declared.mid(0, m_limits.maxCandidates - 1);
    if (declared.isEmpty()) {
        m_triedFavicon = true;
        declared = {m_faviconUrl};
    }
    // A page that declares /favicon.ico itself must not have it fetched a second time.
    m_triedFavicon = m_triedFavicon || declared.contains(m_faviconUrl);
    fetchCandidates(declared);
}

void WebIconFinder::fetchCandidates(const QList<QUrl>& urls)
{
    // One slot per address keeps document order whatever the order of arrival, which decides ties
    // in the picker. A failed download leaves its slot empty.
    m_bodies = QList<QByteArray>(urls.size());
    m_pending = int(urls.size());
    for (qsizetype i = 0; i < urls.size(); ++i) {
        BoundedDownload* icon = download(m_limits.icon.maxBytes);
        connect(icon, &BoundedDownload::succeeded, this, [this, i](const QByteArray& body) {
            m_bodies[i] = body;
            if (--m_pending == 0)
                candidatesEnded();
        });
        connect(icon, &BoundedDownload::failed, this, [this](FetchFailure why) {
            m_failures |= why;
            if (--m_pending == 0)
                candidatesEnded();
        });
        // start() never emits before it returns, so m_pending cannot reach zero while this loop is
        // still adding downloads.
        icon->start(urls[i]);
    }
}

void WebIconFinder::candidatesEnded()
{
    abandon();
    const qsizetype best = CandidatePicker::largest(m_bodies, m_limits.icon);
    if (best >= 0)
        return finish(m_bodies[best]);

    const bool anyArrived = std::any_of(m_bodies.begin(), m_bodies.end(),
                                        [](const QByteArray& b) { return !b.isEmpty(); });
    if (anyArrived)
        m_failures |= FetchFailure::Unusable;
    if (!m_triedFavicon && !m_failures.testFlag(FetchFailure::TimedOut)) {
        m_triedFavicon = true;
        return fetchCandidates({m_faviconUrl});
    }
    fail(FetchFailure::NoIcon);
}

void WebIconFinder::fail(FetchFailure why)
{
    m_failures |= why;
    m_deadline.stop();
    m_bodies.clear();
    // Answer from the event loop, never from inside a network signal: the
    // receiver may delete the finder, and with it the transfers.
    QTimer::singleShot(0, this, [this, search = m_search] {
        if (search == m_search)
            emit failed();
    });
}

void WebIconFinder::finish(const QByteArray& bytes)
{
    m_deadline.stop();
    // The capture copies the bytes because `bytes` refers to an element of m_bodies, which is
    // cleared below.
    QTimer::singleShot(0, this, [this, search = m_search, icon = bytes] {
        if (search == m_search)
            emit found(icon);
    });
    m_bodies.clear();
}

void WebIconFinder::abandon()
{
    for (BoundedDownload* download : std::as_const(m_downloads)) {
        // Disconnecting silences a download at once. Deletion waits for the event loop, since this
        // may be running inside that download's own signal.
        download->disconnect(this);
        download->deleteLater();
    }
    m_downloads.clear();
}
