#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

// Finds the largest icon that a website declares or serves. A finder runs
// one search at a time: find() again abandons the earlier search, whose
// result is then never reported. Results arrive on the main thread, never
// from inside find().
class IconFinder : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a search for the site at `url` (http or https).
    virtual void find(const QUrl& url) = 0;

signals:
    // The bytes of the largest icon found, as downloaded.
    void found(const QByteArray& imageBytes);
    // Nothing usable was found, whatever the reason.
    void failed();
};

// The app's finder, owned by `parent`.
[[nodiscard]] IconFinder* createIconFinder(QObject* parent);
