// Which links of a page count as its icons, and where they point.

#include "IconLinkExtractor.h"

#include <QTest>

class IconLinkExtractorTest : public QObject
{
    Q_OBJECT

private slots:
    void extract_data();
    void extract();
};

void IconLinkExtractorTest::extract_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QStringList>("icons");

    // The page is /dir/page, so "b.png" lands in /dir/ while "/a.ico" starts at the root. The rel
    // value is compared without regard to case.
    QTest::addRow("icon kinds, in document order")
        << QByteArray("<html><head>"
                      "<link rel=\"shortcut icon\" href=\"/a.ico\">"
                      "<link rel=\"apple-touch-icon\" href=\"b.png\">"
                      "<link rel=\"ICON\" sizes=\"32x32\" href=\"c.png\">"
                      "<link rel=\"apple-touch-icon-precomposed\" href=\"d.png\">"
                      "</head></html>")
        << QStringList{"https://site.test/a.ico", "https://site.test/dir/b.png",
                       "https://site.test/dir/c.png", "https://site.test/dir/d.png"};
    // Whole tokens must match, so "mask-icon" and "iconic" fail. A blank or absent href gives no
    // link, and an anchor does not count whatever its rel says.
    QTest::addRow("not icons")
        << QByteArray("<link rel=\"mask-icon\" href=\"m.svg\"><link rel=\"stylesheet\" href=\"s\">"
                      "<link rel=\"iconic\" href=\"i.png\"><link rel=\"icon\" href=\"  \">"
                      "<link rel=\"icon\"><a rel=\"icon\" href=\"a.png\">x</a>")
        << QStringList{};
    QTest::addRow("tokens split on any ascii space")
        << QByteArray("<link rel=\"shortcut\ticon\" href=\"t.png\">")
        << QStringList{"https://site.test/dir/t.png"};
    // A base without an href is passed over, so "/assets/" is the first that counts. It also
    // applies to the link before it, which means that links can be resolved only once the base is
    // known.
    QTest::addRow("base href, also for links before it, first base wins")
        << QByteArray("<link rel=icon href=early.png><base target=_top><base href=\"/assets/\">"
                      "<base href=\"/other/\"><link rel=icon href=late.png>")
        << QStringList{"https://site.test/assets/early.png", "https://site.test/assets/late.png"};
    // The scheme-relative link takes http from the base, not https from the page.
    QTest::addRow("absolute base and scheme-relative link")
        << QByteArray("<base href=\"http://cdn.test/x/\"><link rel=icon href=\"y.png\">"
                      "<link rel=icon href=\"//img.test/z.png\">")
        << QStringList{"http://cdn.test/x/y.png", "http://img.test/z.png"};
    // Duplicates are found after resolving: "a.png" and "./a.png" become the same address. The
    // "&amp;" in an attribute is decoded to "&".
    QTest::addRow("repeats once, body links count, broken markup parses")
        << QByteArray("<head><link rel=icon href=a.png><link rel=icon href=./a.png>"
                      "<body><div><p><link rel=icon href=\"b.png?v=2&amp;s=1\">")
        << QStringList{"https://site.test/dir/a.png", "https://site.test/dir/b.png?v=2&s=1"};
}

void IconLinkExtractorTest::extract()
{
    QFETCH(QByteArray, html);
    QFETCH(QStringList, icons);
    QStringList found;
    for (const QUrl& url : IconLinkExtractor::extract(html, QUrl("https://site.test/dir/page")))
        found.append(url.toString());
    // Comparing the lists as a whole checks the order too, not just which links were found.
    QCOMPARE(found, icons);
}

QTEST_GUILESS_MAIN(IconLinkExtractorTest)
#include "IconLinkExtractorTest.moc"
