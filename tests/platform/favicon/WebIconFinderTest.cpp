// The website-icon finder against servers the test runs on 127.0.0.1: sites
// that serve icons in the usual ways, and sites that try to make it hang,
// read without end, leave the web or decode a bomb.

#include "WebIconFinder.h"

#include "PictureFixtures.h"
#include "TestHttpServer.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

using namespace PictureFixtures;
using Manner = TestHttpServer::Manner;

namespace {

// Long enough for any search that keeps the default limits to end.
constexpr int kWaitMs = 25'000;

// Keeps the links in the given order and puts rel and href in unescaped, so they must not contain
// quotes. With no links the page is 75 bytes long.
QByteArray linksPage(const QList<std::pair<QByteArray, QByteArray>>& links)
{
    QByteArray html = "<!doctype html><html><head><title>t</title>";
    for (const auto& [rel, href] : links)
        html += "<link rel=\"" + rel + "\" href=\"" + href + "\">";
    return html + "</head><body>hello</body></html>";
}

// What one search came to. When the search gives no answer, or more than one, `found` is false and
// `bytes` holds a short text saying so instead of a picture.
struct Outcome
{
    bool found = false;
    QByteArray bytes;
    FetchFailures failures;
};

// Runs one search on a finder of its own and waits for its signal. The wait spins the event loop,
// which the test servers need as well to answer at all. The finder is destroyed on return, so
// checks made afterwards on a server's connections see the state after it is gone.
Outcome search(const QUrl& url, const FinderLimits& limits = {})
{
    WebIconFinder finder(nullptr, limits);
    QSignalSpy found(&finder, &IconFinder::found);
    QSignalSpy failed(&finder, &IconFinder::failed);
    finder.find(url);
    if (!QTest::qWaitFor([&] { return found.size() + failed.size() > 0; }, kWaitMs))
        return {false, "no answer", finder.failures()};
    // Exactly one answer.
    if (found.size() + failed.size() != 1)
        return {false, "answers: " + QByteArray::number(found.size() + failed.size()), {}};
    // The picture is the first argument of the first found() signal. Failures are passed on even
    // after a success, since single requests may have failed along the way.
    return {found.size() == 1, found.isEmpty() ? QByteArray() : found[0][0].toByteArray(),
            finder.failures()};
}

} // namespace

class WebIconFinderTest : public QObject
{
    Q_OBJECT

private slots:
    // A proxy set up on the machine could otherwise be handed the requests meant for 127.0.0.1.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void largestDeclaredIconWins();
    void faviconIcoWhenThePageDeclaresNone_data();
    void faviconIcoWhenThePageDeclaresNone();
    void relativeIconUnderBaseHref();
    void redirectsWithinTheLimit();
    void upperCaseSchemeIsWeb();
    void hostileSitesFail_data();
    void hostileSitesFail();
    void slowSitesRunOutOfTime_data();
    void slowSitesRunOutOfTime();
    void newSearchSilencesTheOldOne();
    void finderMayGoAtAnyTime();
};

// The 180 pixel touch icon must beat the 16 pixel PNG and the icon file whose largest image is 64.
// The mask icon at 999 and the fallback at 256 are larger still, so either would win if it were
// compared by size with the others.
void WebIconFinderTest::largestDeclaredIconWins()
{
    TestHttpServer server;
    const QByteArray big = png(180, 180, Qt::blue);
    server.page("/", linksPage({{"icon", "/small.png"},
                                {"apple-touch-icon", "/touch.png"},
                                {"icon", "/multi.ico"},
                                {"mask-icon", "/mask.svg"}}));
    server.route("/small.png", {200, png(16, 16)});
    server.route("/touch.png", {200, big});
    server.route("/multi.ico", {200, ico({{16, Qt::red}, {64, Qt::green}})});
    server.route("/mask.svg", {200, svg("width=\"999\" height=\"999\"", "")});
    server.route("/favicon.ico", {200, png(256, 256)});

    const Outcome outcome = search(server.url());
    QVERIFY(outcome.found);
    QCOMPARE(outcome.bytes, big);
    // Declared icons are preferred: neither the mask nor the fallback is fetched.
    QVERIFY(!server.requested().contains("/mask.svg"));
    QVERIFY(!server.requested().contains("/favicon.ico"));
    // Checked first because the loop below would pass on an empty list without testing anything.
    QVERIFY(!server.userAgents().isEmpty());
    for (const QByteArray& agent : server.userAgents())
        QVERIFY2(agent.startsWith("Kestrum/0."), agent);
}

// Each row leaves the page without a usable icon of its own, by a different route, so that
// /favicon.ico has to step in.
void WebIconFinderTest::faviconIcoWhenThePageDeclaresNone_data()
{
    QTest::addColumn<int>("pageStatus");
    QTest::addColumn<QByteArray>("declared");

    QTest::addRow("no links") << 200 << QByteArray();
    QTest::addRow("page missing") << 404 << QByteArray();
    QTest::addRow("declared icon missing") << 200 << QByteArray("/gone.png");
    // The link points back at the page itself, so the request succeeds with status 200 but
    // delivers HTML.
    QTest::addRow("declared icon not a picture") << 200 << QByteArray("/");
}

void WebIconFinderTest::faviconIcoWhenThePageDeclaresNone()
{
    QFETCH(int, pageStatus);
    QFETCH(QByteArray, declared);
    TestHttpServer server;
    const QByteArray multi = ico({{16, Qt::red}, {32, Qt::green}, {48, Qt::blue}});
    // In the 404 row the body is still a well-formed page; only the status differs from the row
    // without links.
    server.route("/",
                 {pageStatus, declared.isEmpty() ? linksPage({}) : linksPage({{"icon", declared}}),
                  "text/html"});
    server.route("/favicon.ico", {200, multi, "image/x-icon"});

    const Outcome outcome = search(server.url());
    QVERIFY(outcome.found);
    // The file must come through byte for byte with all three images in it, not re-encoded or cut
    // down to one.
    QCOMPARE(outcome.bytes, multi);
}

void WebIconFinderTest::relativeIconUnderBaseHref()
{
    TestHttpServer server;
    const QByteArray icon = png(32, 32);
    // The base address turns "icon.png" into /static/img/icon.png. The rel value is unquoted and
    // the head is never closed, as pages in the wild often are.
    server.page("/blog/post.html",
                "<html><head><base href=\"/static/img/\"><link rel=icon href=\"icon.png\">");
    server.route("/static/img/icon.png", {200, icon});
    // Where the link would lead if the base were ignored: a different picture, so that mistake
    // shows up in the compared bytes.
    server.route("/blog/icon.png", {200, png(64, 64)});

    const Outcome outcome = search(server.url("/blog/post.html"));
    QVERIFY(outcome.found);
    QCOMPARE(outcome.bytes, icon);
}

void WebIconFinderTest::redirectsWithinTheLimit()
{
    // Like http://site to https://www.site/: the address moves to another
    // origin, five hops in all, and the fallback is looked for at the origin
    // the page finally came from.
    TestHttpServer typed;
    TestHttpServer moved;
    const QByteArray icon = ico({{32, Qt::red}});
    // Only this hop needs an absolute address, as it changes the port and so the origin. The later
    // ones are bare paths, to be resolved against the server that sent them.
    typed.redirect("/", moved.origin() + "/1", 301);
    moved.redirect("/1", "/2", 308);
    moved.redirect("/2", "/3", 307);
    moved.redirect("/3", "/4", 303);
    moved.redirect("/4", "/home/", 302);
    moved.page("/home/", linksPage({}));
    // The fallback is redirected too. If hops were added up over the whole search, this would be
    // the sixth.
    moved.redirect("/favicon.ico", "/static/favicon.ico");
    moved.route("/static/favicon.ico", {200, icon});

    const Outcome outcome = search(typed.url());
    QVERIFY(outcome.found);
    QCOMPARE(outcome.bytes, icon);
    // The first server would only answer 404 here, so this makes sure it was not even asked.
    QVERIFY(!typed.requested().contains("/favicon.ico"));
}

void WebIconFinderTest::upperCaseSchemeIsWeb()
{
    TestHttpServer server;
    // "/" is not routed and answers 404, so the icon can only come from the fallback path.
    server.route("/favicon.ico", {200, png(16, 16)});
    const Outcome outcome = search(QUrl(server.url().toString().replace("http:", "HTTP:")));
    QVERIFY(outcome.found);
}

// Each row pairs a way to set up the server with one failure that the search must report for it.
void WebIconFinderTest::hostileSitesFail_data()
{
    QTest::addColumn<std::function<void(TestHttpServer&)>>("setUp");
    QTest::addColumn<FetchFailure>("stoppedBy");

    using Answer = TestHttpServer::Answer;
    // Uses the fallback answer, so the page, /favicon.ico and whatever else is asked for behave
    // alike and no path offers a way out.
    const auto everywhere = [](const Answer& answer) {
        return std::function<void(TestHttpServer&)>(
            [answer](TestHttpServer& server) { server.fallback(answer); });
    };
    // Serves the same bytes as the declared icon and as /favicon.ico, so the search meets them
    // whether it follows the link or falls back.
    const auto iconsAre = [](const QByteArray& bytes, const QByteArray& type = "image/png") {
        return std::function<void(TestHttpServer&)>([bytes, type](TestHttpServer& server) {
            server.page("/", linksPage({{"icon", "/icon"}}));
            server.route("/icon", {200, bytes, type});
            server.route("/favicon.ico", {200, bytes, type});
        });
    };

    QTest::addRow("redirect loop")
        << std::function<void(TestHttpServer&)>([](TestHttpServer& server) {
               // The page redirects to itself, while the icon swaps between two addresses.
               // Comparing an address with only the one before it would miss the second loop.
               server.redirect("/", "/");
               server.redirect("/favicon.ico", "/favicon.ico?again");
               server.redirect("/favicon.ico?again", "/favicon.ico");
           })
        << FetchFailure::TooManyRedirects;
    QTest::addRow("redirect to file:")
        << everywhere(Answer::redirectTo("file:///etc/passwd", 302)) << FetchFailure::NotHttp;
    QTest::addRow("redirect to ftp:")
        << everywhere(Answer::redirectTo("ftp://127.0.0.1/favicon.ico", 301))
        << FetchFailure::NotHttp;
    QTest::addRow("body never ends")
        << everywhere({200, {}, "text/html", Manner::Endless}) << FetchFailure::TooLarge;
    // 1 << 32 is 4,294,967,296 bytes, which does not fit in 32 bits, hence the cast before the
    // shift. No body follows, so the stated length alone has to stop the transfer.
    QTest::addRow("length past the cap")
        << everywhere(Answer::claiming(qint64(1) << 32)) << FetchFailure::TooLarge;
    // That would be 4,294,836,225 pixels, about 17 GB at four bytes each, so the size has to be
    // judged before anything is decoded.
    QTest::addRow("header claims 65535 x 65535")
        << iconsAre(zeroPng(65535, 65535, 0)) << FetchFailure::Unusable;
    // 256 million pixels, about 1 GB once decoded at four bytes each.
    QTest::addRow("decompression bomb")
        << iconsAre(zeroPng(16000, 16000)) << FetchFailure::Unusable;
    QTest::addRow("svg naming a local file")
        << iconsAre(svg("width=\"64\" height=\"64\"",
                        "<image xlink:href=\"file:///etc/hostname\" width=\"64\" height=\"64\"/>"),
                    "image/svg+xml")
        << FetchFailure::Unusable;
    // /favicon.ico is unrouted and gives 404: the server works and simply has no icon to offer.
    QTest::addRow("no icon anywhere")
        << std::function<void(TestHttpServer&)>(
               [](TestHttpServer& server) { server.page("/", linksPage({})); })
        << FetchFailure::NoIcon;
    // 50 pages of 75 bytes make 3750; the client is promised all of them and gets 1875 before the
    // connection closes.
    QTest::addRow("hangs up mid-body")
        << everywhere({200, linksPage({}).repeated(50), "text/html", Manner::HangUp})
        << FetchFailure::Network;
}

void WebIconFinderTest::hostileSitesFail()
{
    QFETCH(std::function<void(TestHttpServer&)>, setUp);
    QFETCH(FetchFailure, stoppedBy);
    TestHttpServer server;
    setUp(server);

    const Outcome outcome = search(server.url());
    QVERIFY(!outcome.found);
    // Failures are a set of flags, and the page and the icon requests may each add their own. The
    // expected one has to be among them, and others may be too.
    QVERIFY2(outcome.failures.testFlag(stoppedBy), QByteArray::number(outcome.failures.toInt()));
    // Nothing left hanging on the server's side.
    QTRY_COMPARE(server.openConnections(), 0);
}

void WebIconFinderTest::slowSitesRunOutOfTime_data()
{
    QTest::addColumn<int>("requestMs");
    QTest::addColumn<int>("searchMs");
    // One limit is short and the other far longer in each row, so only the short one can end the
    // search in time. Both stay below kWaitMs.
    QTest::addRow("each request") << 1200 << 20'000;
    QTest::addRow("the whole search") << 10'000 << 1200;
}

void WebIconFinderTest::slowSitesRunOutOfTime()
{
    // One byte per second: never idle long enough for an idle timeout.
    QFETCH(int, requestMs);
    QFETCH(int, searchMs);
    TestHttpServer server;
    // 75 bytes at one per second would take 75 seconds, past every limit used here. With 1200 ms,
    // the first byte is in at about 1000 and the second is still to come when time runs out.
    server.fallback({200, linksPage({}), "text/html", Manner::Drip});
    FinderLimits limits;
    limits.requestTimeout = std::chrono::milliseconds(requestMs);
    limits.searchTimeout = std::chrono::milliseconds(searchMs);

    const Outcome outcome = search(server.url(), limits);
    QVERIFY(!outcome.found);
    QVERIFY(outcome.failures.testFlag(FetchFailure::TimedOut));
    QTRY_COMPARE(server.openConnections(), 0);
}

void WebIconFinderTest::newSearchSilencesTheOldOne()
{
    TestHttpServer slow;
    // Dripping keeps the first search busy for as long as the test needs it to be.
    slow.fallback({200, png(64, 64), "image/png", Manner::Drip});
    TestHttpServer quick;
    const QByteArray icon = png(16, 16, Qt::green);
    quick.route("/favicon.ico", {200, icon});

    WebIconFinder finder;
    QSignalSpy found(&finder, &IconFinder::found);
    QSignalSpy failed(&finder, &IconFinder::failed);
    finder.find(slow.url());
    // Waits until the first request has really arrived. Otherwise the second search could start
    // before there was a transfer to abort.
    QTRY_VERIFY(!slow.requested().isEmpty());
    finder.find(quick.url());
    QVERIFY(found.wait(kWaitMs));
    QCOMPARE(found[0][0].toByteArray(), icon);
    // The first search's transfer is aborted, so it can never answer.
    QTRY_COMPARE(slow.openConnections(), 0);
    // Counted after the slow connection has closed, so an answer from the first search up to that
    // point would be seen here.
    QCOMPARE(found.size(), 1);
    QCOMPARE(failed.size(), 0);
}

void WebIconFinderTest::finderMayGoAtAnyTime()
{
    TestHttpServer slow;
    slow.fallback({200, png(64, 64), "image/png", Manner::Drip});
    auto* finder = new WebIconFinder;
    finder->find(slow.url());
    // The finder has to be deleted in the middle of a transfer, so the request must be under way
    // first.
    QTRY_VERIFY(!slow.requested().isEmpty());
    delete finder;
    QTRY_COMPARE(slow.openConnections(), 0);

    // Deleted by whoever receives its answer, from inside that slot.
    TestHttpServer quick;
    quick.route("/favicon.ico", {200, png(16, 16)});
    // Turns null when the finder is destroyed, which is what the wait below looks for.
    QPointer<IconFinder> answering = new WebIconFinder;
    // The slot runs directly inside the finder's emit, so control returns into an object that no
    // longer exists. The finder must not touch its members after emitting found().
    connect(answering, &IconFinder::found, this, [&answering] { delete answering; });
    answering->find(quick.url());
    QTRY_VERIFY_WITH_TIMEOUT(answering.isNull(), kWaitMs);
}

QTEST_MAIN(WebIconFinderTest)
#include "WebIconFinderTest.moc"
