// Finding and downloading the icons of a local page that declares 8 of them,
// against downloading the same 9 bodies with one plain QNetworkAccessManager
// get each (the page first, then the icons together, as the finder must).
// Both run in turns in the same process against the same 127.0.0.1 server,
// each run with a fresh network manager; medians and fastest runs are
// reported, for drawn icons and for icons of noise.
//
// It also reports resident memory around searches of hostile sites.
//
// Run: build/bench/bench_favicon [runs]

#include "PictureFixtures.h"
#include "TestHttpServer.h"
#include "WebIconFinder.h"

#include <algorithm>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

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

QByteArray drawnPng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(0x20, 0x80, 0xe0));
    gradient.setColorAt(1, QColor(0x80, 0x20, 0xa0));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double fastest(const QList<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// Milliseconds to the answer; negative when the search failed and that was
// expected.
double timeFinder(const QUrl& site, bool mustFind = true)
{
    WebIconFinder finder;
    QEventLoop loop;
    QObject::connect(&finder, &IconFinder::found, &loop, &QEventLoop::quit);
    QObject::connect(&finder, &IconFinder::failed, &loop, [&loop] { loop.exit(1); });
    QElapsedTimer clock;
    clock.start();
    finder.find(site);
    const bool failed = loop.exec() != 0;
    if (failed && mustFind)
        qFatal("the finder failed");
    return failed ? -1 : clock.nsecsElapsed() / 1e6;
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
    int pending = int(icons.size());
    for (const QUrl& url : icons) {
        QNetworkReply* reply = network.get(QNetworkRequest(url));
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

// A site whose page declares 8 PNG icons made by `draw`, served on 127.0.0.1.
struct Site
{
    TestHttpServer server;
    QList<QUrl> icons;
    qint64 pageBytes = 0;
    qint64 iconBytes = 0;

    explicit Site(QByteArray (*draw)(int side))
    {
        QByteArray links;
        for (const int side : {16, 32, 48, 64, 96, 128, 180, 192}) {
            const QByteArray path = "/icons/" + QByteArray::number(side) + ".png";
            const QByteArray png = draw(side);
            iconBytes += png.size();
            server.route(path, {200, png, "image/png"});
            links += "<link rel=\"icon\" sizes=\"" + QByteArray::number(side) + "x" +
                     QByteArray::number(side) + "\" href=\"" + path + "\">\n";
            icons.append(server.url(path));
        }
        QByteArray page = "<!doctype html><html><head><title>Site</title>\n" + links + "</head>";
        page += "<body>" + QByteArray("<p>Some text of the page.</p>\n").repeated(500) + "</body>";
        pageBytes = page.size();
        server.page("/", page);
    }
};

void measure(QTextStream& out, const char* name, const Site& site, int runs)
{
    // Warm up both paths once (plugins, allocators).
    timeFinder(site.server.url());
    timePlain(site.server.url(), site.icons);

    QList<double> finder;
    QList<double> plain;
    for (int run = 0; run < runs; ++run) {
        finder.append(timeFinder(site.server.url()));
        plain.append(timePlain(site.server.url(), site.icons));
    }

    out << name << ": page " << site.pageBytes << " bytes, 8 icons " << site.iconBytes << " bytes, "
        << runs << " runs each\n";
    // The fastest run is the least disturbed by other work on the machine.
    const auto figures = [&out](const char* what, const QList<double>& times) {
        out << what << "median " << QString::number(median(times), 'f', 2) << " ms, fastest "
            << QString::number(fastest(times), 'f', 2) << " ms\n";
    };
    figures("  finder (find, download, pick):  ", finder);
    figures("  plain gets of the same bodies:  ", plain);
    out << "  ratio finder / plain: median "
        << QString::number(median(finder) / median(plain), 'f', 2) << ", fastest "
        << QString::number(fastest(finder) / fastest(plain), 'f', 2) << " (goal: within 1.50)\n";
    out.flush();
}

// Peak and current resident memory of this process, in MiB.
std::pair<double, double> residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double peak = 0;
    double now = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            const double kib = line.mid(6).trimmed().split(' ').value(0).toDouble();
            if (line.startsWith("VmHWM:"))
                peak = kib / 1024;
            else if (line.startsWith("VmRSS:"))
                now = kib / 1024;
        }
    }
    return {peak, now};
}

// Hostile sites, each searched several times: an endless body, a
// decompression bomb (8000 x 8000, 256 MB once decoded), a header claiming
// 65535 x 65535 pixels. The finder's
// caps should keep the peak where it was.
void measureHostile(QTextStream& out)
{
    using Answer = TestHttpServer::Answer;
    TestHttpServer endless;
    endless.fallback(Answer(200, {}, "text/html", TestHttpServer::Manner::Endless));
    TestHttpServer bomb;
    bomb.route("/favicon.ico", Answer(200, PictureFixtures::zeroPng(8000, 8000), "image/png"));
    TestHttpServer forged;
    forged.route("/favicon.ico", Answer(200, PictureFixtures::zeroPng(65535, 65535, 0)));

    const auto [peakBefore, before] = residentMiB();
    int failures = 0;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        for (const TestHttpServer* site : {&endless, &bomb, &forged})
            failures += timeFinder(site->url(), false) < 0 ? 1 : 0;
    }
    const auto [peakAfter, after] = residentMiB();
    out << "hostile sites: " << 3 * kRounds << " searches, " << failures
        << " ended in failure; resident " << QString::number(before, 'f', 1) << " -> "
        << QString::number(after, 'f', 1) << " MiB, peak " << QString::number(peakBefore, 'f', 1)
        << " -> " << QString::number(peakAfter, 'f', 1) << " MiB\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // image plugins
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    QTextStream out(stdout);
    measureHostile(out);
    // Icons as sites draw them (flat shapes, small files), and icons of pure
    // noise: the largest files and the slowest to decode.
    measure(out, "drawn icons", Site(drawnPng), runs);
    measure(out, "noise icons", Site(noisyPng), runs);
    return 0;
}
