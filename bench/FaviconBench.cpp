// Finding and downloading the icons of a local page that declares 8 of them,
// against downloading the same 9 bodies with one plain QNetworkAccessManager
// get each (the page first, then the icons together, as the finder must).
// Both run in turns in the same process against the same 127.0.0.1 server,
// each run with a fresh network manager; medians are reported.
//
// Run: build/bench/bench_favicon [runs]

#include "TestHttpServer.h"
#include "WebIconFinder.h"

#include <algorithm>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

// Serves a page and its icons from an in-process server and times two ways of fetching them,
// printing both medians and their ratio. The icons are random opaque pixels, which PNG can hardly
// compress, so the bodies stay large for their dimensions. Routes are registered before the first
// request, and the same URLs then serve every run. Each timing function blocks in its own event
// loop until its downloads have finished and returns milliseconds.
QByteArray noisyPng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = random->generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Takes a copy, so sorting leaves the caller's list in run order. The list must not be empty. With
// an even count this is the upper of the two middle values: for 30 runs, the 16th smallest.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timeFinder(const QUrl& site)
{
    WebIconFinder finder;
    QEventLoop loop;
    // Connected before find() so that no result is missed. Success ends the loop with 0 and
    // failure with 1, which is how the check after exec() tells them apart.
    QObject::connect(&finder, &IconFinder::found, &loop, &QEventLoop::quit);
    QObject::connect(&finder, &IconFinder::failed, &loop, [&loop] { loop.exit(1); });
    QElapsedTimer clock;
    clock.start();
    finder.find(site);
    if (loop.exec() != 0)
        qFatal("the finder failed");
    // Read before the finder is destroyed, so neither its construction nor its teardown is in the
    // figure.
    return clock.nsecsElapsed() / 1e6;
}

double timePlain(const QUrl& site, const QList<QUrl>& icons)
{
    QNetworkAccessManager network;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* page = network.get(QNetworkRequest(site));
    QObject::connect(page, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    page->readAll();
    page->deleteLater();
    // Counts the icons still under way; the last one to finish ends the second exec(). The list
    // must not be empty, or nothing would end that loop.
    int pending = int(icons.size());
    for (const QUrl& url : icons) {
        QNetworkReply* reply = network.get(QNetworkRequest(url));
        // The reply is captured by value because the loop variable is gone by the time the handler
        // runs. A failed request emits finished() too, so the count still reaches zero.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
            reply->readAll();
            reply->deleteLater();
            if (--pending == 0)
                loop.quit();
        });
    }
    loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // SVG and image plugins
    // Keeps a proxy configured on the system out of the loopback requests.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // Text that is not a number gives 0 from atoi and is raised to one run, so median() has at
    // least one value.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    TestHttpServer server;
    QByteArray links;
    QList<QUrl> icons;
    qint64 iconBytes = 0;
    const int sides[] = {16, 32, 48, 64, 96, 128, 180, 192};
    for (const int side : sides) {
        const QByteArray path = "/icons/" + QByteArray::number(side) + ".png";
        const QByteArray png = noisyPng(side);
        iconBytes += png.size();
        server.route(path, {200, png, "image/png"});
        links += "<link rel=\"icon\" sizes=\"" + QByteArray::number(side) + "x" +
                 QByteArray::number(side) + "\" href=\"" + path + "\">\n";
        icons.append(server.url(path));
    }
    QByteArray page = "<!doctype html><html><head><title>Site</title>\n" + links + "</head><body>";
    // The repeated paragraph is 30 bytes long, which adds 15,000 bytes of body text after the
    // links.
    page += QByteArray("<p>Some text of the page.</p>\n").repeated(500) + "</body></html>";
    server.page("/", page);

    // Warm up both paths once (plugins, DNS-free loopback, allocators).
    timeFinder(server.url());
    timePlain(server.url(), icons);

    QList<double> finder;
    QList<double> plain;
    // Alternating the two spreads a slow spell of the machine over both lists instead of charging
    // it to one.
    for (int run = 0; run < runs; ++run) {
        finder.append(timeFinder(server.url()));
        plain.append(timePlain(server.url(), icons));
    }

    QTextStream out(stdout);
    out << "page " << page.size() << " bytes, 8 icons " << iconBytes << " bytes, " << runs
        << " runs each\n";
    out << "finder (find, download, pick):  median " << QString::number(median(finder), 'f', 2)
        << " ms\n";
    out << "plain gets of the same bodies:  median " << QString::number(median(plain), 'f', 2)
        << " ms\n";
    // Divides one median by the other, not run by run. The goal is only printed: the exit code is
    // 0 whatever the ratio.
    out << "ratio finder / plain: " << QString::number(median(finder) / median(plain), 'f', 2)
        << " (goal: within 1.50)\n";
    return 0;
}
