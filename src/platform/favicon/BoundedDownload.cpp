/*
 * Fetches one address hop by hop. request() sends a GET and arms the timer, readArrived() gathers
 * the body, and replyFinished() either follows a redirect through request() again or reports the
 * body. Whatever breaks a limit goes through stop(), which drops the reply before it emits, so no
 * later reply signal can report again. m_reply is null once a transfer is dropped, and
 * replyFinished() relies on that to notice a stop.
 */
#include "BoundedDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

BoundedDownload::BoundedDownload(QNetworkAccessManager* network, const FinderLimits& limits,
                                 qint64 maxBytes, QObject* parent)
    : QObject(parent), m_network(network), m_limits(limits), m_maxBytes(maxBytes)
{
    m_hopTimer.setSingleShot(true);
    connect(&m_hopTimer, &QTimer::timeout, this, [this] { stop(FetchFailure::TimedOut); });
}

BoundedDownload::~BoundedDownload()
{
    dropReply();
}

bool BoundedDownload::isWebAddress(const QUrl& url)
{
    // QUrl keeps schemes in lower case, so "HTTP://" passes as well.
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void BoundedDownload::start(const QUrl& url)
{
    if (!isWebAddress(url)) {
        // Deferred to the event loop, so the caller hears of the failure only after start() has
        // returned.
        QTimer::singleShot(0, this, [this] { emit failed(FetchFailure::NotHttp); });
        return;
    }
    request(url);
}

void BoundedDownload::request(const QUrl& url)
{
    QNetworkRequest request(url);
    // Manual policy makes a redirect finish as an ordinary reply, so its target is checked before
    // anything is sent to it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Kestrum/%1").arg(QStringLiteral(KESTRUM_VERSION)));
    m_body.clear();
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // Ends an oversized reply before its body is read. A reply without a declared length is
        // left to the count in readArrived().
        if (!isRedirect(status) && length.isValid() && length.toLongLong() > m_maxBytes)
            stop(FetchFailure::TooLarge);
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &BoundedDownload::readArrived);
    connect(m_reply, &QNetworkReply::finished, this, &BoundedDownload::replyFinished);
    m_hopTimer.start(m_limits.requestTimeout);
}

void BoundedDownload::readArrived()
{
    // Asks for one byte past the cap: with a cap of 100 and 90 bytes held it reads at most 11, and
    // a size of 101 proves the excess. A body of exactly 100 passes.
    m_body += m_reply->read(m_maxBytes + 1 - m_body.size());
    if (m_body.size() > m_maxBytes)
        stop(FetchFailure::TooLarge);
}

void BoundedDownload::replyFinished()
{
    m_hopTimer.stop();
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (isRedirect(status) && target.isValid()) {
        const QUrl next = m_reply->url().resolved(target);
        // With a limit of 5, the fifth redirect is followed and the sixth stops the download.
        if (++m_redirects > m_limits.maxRedirects)
            return stop(FetchFailure::TooManyRedirects);
        if (!isWebAddress(next))
            return stop(FetchFailure::NotHttp);
        dropReply();
        return request(next);
    }
    if (m_reply->error() != QNetworkReply::NoError)
        return stop(FetchFailure::Network);
    // Takes what is still buffered; this can call stop(), which nulls m_reply.
    readArrived();
    if (!m_reply)
        return; // over the cap
    const QUrl finalUrl = m_reply->url();
    dropReply();
    emit succeeded(m_body, finalUrl);
}

void BoundedDownload::stop(FetchFailure why)
{
    m_hopTimer.stop();
    dropReply();
    emit failed(why);
}

void BoundedDownload::dropReply()
{
    if (!m_reply)
        return;
    // Disconnect first: abort() finishes the reply at once, and that must not come back here.
    m_reply->disconnect(this);
    m_reply->abort();
    // Deleted later because this often runs inside one of the reply's own signals.
    m_reply->deleteLater();
    m_reply = nullptr;
}
