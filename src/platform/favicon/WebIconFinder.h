#pragma once

#include "FetchFailure.h"
#include "FinderLimits.h"
#include "IconFinder.h"

#include <QList>
#include <QTimer>

class BoundedDownload;
class QNetworkAccessManager;

// The finder on the network: reads the page at the address, downloads every
// icon it declares (or, when none of them gives a picture, /favicon.ico at
// the site's root) and reports the one with the most pixels, all within
// FinderLimits. A new find() or the finder's destruction abandons the
// running search: its transfers are aborted and it never reports.
class WebIconFinder : public IconFinder
{
    Q_OBJECT

public:
    explicit WebIconFinder(QObject* parent = nullptr, const FinderLimits& limits = {});
    ~WebIconFinder() override;

    void find(const QUrl& url) override;

    // What went wrong during the latest search, so far.
    [[nodiscard]] FetchFailures failures() const { return m_failures; }

private:
    [[nodiscard]] BoundedDownload* download(qint64 maxBytes);
    void pageEnded(const QByteArray& html, const QUrl& pageUrl);
    void fetchCandidates(const QList<QUrl>& urls);
    void candidatesEnded();
    void fail(FetchFailure why);
    void finish(const QByteArray& bytes);
    void abandon();

    QNetworkAccessManager* m_network;
    FinderLimits m_limits;
    QTimer m_deadline;
    QUrl m_faviconUrl;
    bool m_triedFavicon = false;
    QList<BoundedDownload*> m_downloads;
    QList<QByteArray> m_bodies;
    int m_pending = 0;
    FetchFailures m_failures;
    quint64 m_search = 0; // counts find() calls, so late answers are recognised
};
