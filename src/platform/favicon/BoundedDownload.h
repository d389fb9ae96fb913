#pragma once

#include "FetchFailure.h"
#include "FinderLimits.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One GET that keeps the finder's limits: redirects followed by hand so that
// every hop is checked for its scheme and counted, a timer per hop, and the
// body read as it arrives and cut off past its cap. Ends with exactly one of
// its two signals, never from inside start(); a deleted download reports
// nothing.
class BoundedDownload : public QObject
{
    Q_OBJECT

public:
    BoundedDownload(QNetworkAccessManager* network, const FinderLimits& limits, qint64 maxBytes,
                    QObject* parent = nullptr);
    ~BoundedDownload() override;

    void start(const QUrl& url);

    [[nodiscard]] static bool isWebAddress(const QUrl& url);

signals:
    // The whole body, and the address it finally came from.
    void succeeded(const QByteArray& body, const QUrl& finalUrl);
    void failed(FetchFailure why);

private:
    void request(const QUrl& url);
    void readArrived();
    void replyFinished();
    void stop(FetchFailure why);
    void dropReply();

    QNetworkAccessManager* m_network;
    FinderLimits m_limits;
    qint64 m_maxBytes;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    int m_redirects = 0;
    QTimer m_hopTimer;
};
