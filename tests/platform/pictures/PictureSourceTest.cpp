// What a picture's bytes hold, read from headers only, and which bytes are refused.

#include "PictureSource.h"

#include "PictureFixtures.h"

#include <QTest>

using namespace PictureFixtures;

class PictureSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void sizesOfEveryImage_data();
    void sizesOfEveryImage();
    void refused_data();
    void refused();
    void svgWithInternalReferencesIsDrawn();
    void rendersTheLargestImage();
    void limitsAreTakenFromTheCaller();
};

// Rows pair a picture with the sizes of all the images in it, in the order they must be listed.
void PictureSourceTest::sizesOfEveryImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QSize>>("sizes");

    QTest::addRow("png") << png(40, 20) << QList<QSize>{{40, 20}};
    QTest::addRow("jpeg") << encode(filled(30, 10, Qt::blue), "jpeg") << QList<QSize>{{30, 10}};
    QTest::addRow("gif") << gif(12, 9) << QList<QSize>{{12, 9}};
    // The file holds them as 16, 48, 32, so the expected order can't come from just reading along.
    QTest::addRow("ico, largest first") << ico({{16, Qt::red}, {48, Qt::green}, {32, Qt::blue}})
                                        << QList<QSize>{{48, 48}, {32, 32}, {16, 16}};
    QTest::addRow("svg by width and height")
        << svg("width=\"64\" height=\"32\"", "<rect width=\"64\" height=\"32\"/>")
        << QList<QSize>{{64, 32}};
    // Without width and height, the last two viewBox numbers give the size. The circle is far
    // smaller, so the content can't be the source of it.
    QTest::addRow("svg by viewBox")
        << svg("viewBox=\"0 0 300 150\"", "<circle r=\"9\"/>") << QList<QSize>{{300, 150}};
    // The root element is not the first thing in the data, so recognising SVG can't rest on the
    // opening bytes being "<svg".
    QTest::addRow("svg after an xml declaration")
        << "<?xml version=\"1.0\"?>\n" + svg("width=\"8\" height=\"8\"", "")
        << QList<QSize>{{8, 8}};
}

void PictureSourceTest::sizesOfEveryImage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QSize>, sizes);
    const PictureSource source(bytes, PictureLimits::forFiles());
    QVERIFY(source.isUsable());
    QCOMPARE(source.sizes(), sizes);
    // size() stands for the largest image, the one listed first.
    QCOMPARE(source.size(), sizes.first());
}

// Input that must be turned down entirely: broken data, pictures too large to decode, and SVG that
// refers to something beyond itself.
void PictureSourceTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray circle = "<circle r=\"4\"/>";
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("text") << QByteArray("hello, not a picture\n");
    // A PNG has 8 bytes of signature and 25 of header chunk. 30 bytes end inside the header's
    // checksum, after the width and height, so the size can be read but the file is still refused.
    QTest::addRow("truncated png") << png(40, 20).left(30);
    QTest::addRow("header claims 65535 x 65535") << zeroPng(65535, 65535, 0);
    QTest::addRow("header claims 60000 x 60000") << zeroPng(60000, 60000, 0);
    // 16000 x 16000 is 256 million pixels, so the limit on the total has to catch what the limit
    // on each side lets through.
    QTest::addRow("more pixels than allowed, every side within") << zeroPng(16000, 16000, 0);
    QTest::addRow("gzipped svg") << qCompress(svg("width=\"8\" height=\"8\"", circle));
    QTest::addRow("svg image from a local file")
        << svg("width=\"8\" height=\"8\"", "<image width=\"8\" height=\"8\" "
                                           "xlink:href=\"file:///etc/hostname\"/>");
    QTest::addRow("svg image by relative path")
        << svg("width=\"8\" height=\"8\"", "<image href=\"secret.png\" width=\"8\" height=\"8\"/>");
    // Embedded data reads no other file, but images inside an SVG are refused whatever their
    // source.
    QTest::addRow("svg image from data") << svg(
        "width=\"8\" height=\"8\"", "<image href=\"data:image/png;base64,AAAA\" width=\"8\"/>");
    QTest::addRow("svg use of another file")
        << svg("width=\"8\" height=\"8\"", "<use xlink:href=\"other.svg#shape\"/>");
    QTest::addRow("svg fill from another file")
        << svg("width=\"8\" height=\"8\"", "<rect fill=\"url(other.svg#g)\" width=\"8\"/>");
    // The quotes and the spaces inside the brackets are valid CSS, so a search for "url(file:"
    // alone would miss this one.
    QTest::addRow("svg style with an outside url")
        << svg("width=\"8\" height=\"8\"",
               "<style>rect { fill: url( 'file:///tmp/p.svg#g' ) }</style><rect width=\"8\"/>");
    // The address is an internal one, which a fill may use, so it is the import itself that must
    // be refused.
    QTest::addRow("svg style import")
        << svg("width=\"8\" height=\"8\"", "<style>@import url(#x);</style>" + circle);
    // The outside reference is in the document type, before the root element; the drawing itself
    // only names the entity.
    QTest::addRow("svg external entity")
        << "<!DOCTYPE svg [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
               svg("width=\"8\" height=\"8\"", "<text>&e;</text>");
    QTest::addRow("svg stylesheet instruction") << "<?xml-stylesheet href=\"file:///tmp/s.css\"?>" +
                                                       svg("width=\"8\" height=\"8\"", circle);
    QTest::addRow("malformed svg") << QByteArray("<svg width=\"8\" height=\"8\"><circle r=");
}

void PictureSourceTest::refused()
{
    QFETCH(QByteArray, bytes);
    const PictureSource source(bytes, PictureLimits::forFiles());
    QVERIFY(!source.isUsable());
    QVERIFY(source.sizes().isEmpty());
    // A refused source can still be asked: it lists no sizes and renders a null image, so callers
    // may test the result instead of calling isUsable() first.
    QVERIFY(source.render(QSize(16, 16)).isNull());
}

// The counterpart to the refused references: those starting with '#' stay within the document and
// must work. Here the use element draws the rectangle, which in turn is filled by the gradient.
void PictureSourceTest::svgWithInternalReferencesIsDrawn()
{
    const QByteArray bytes =
        svg("width=\"10\" height=\"10\"",
            "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#00ff00\"/>"
            "<stop offset=\"1\" stop-color=\"#00ff00\"/></linearGradient>"
            "<rect id=\"r\" width=\"10\" height=\"10\" fill=\"url(#g)\"/></defs>"
            "<use xlink:href=\"#r\"/>");
    const PictureSource source(bytes, PictureLimits::forFiles());
    QVERIFY(source.isUsable());
    QVERIFY(source.isSvg());
    const QImage image = source.render(QSize(40, 40));
    QCOMPARE(image.size(), QSize(40, 40));
    // Both gradient stops are the same green, so the colour is exact at every point and needs no
    // tolerance.
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::green));
}

void PictureSourceTest::rendersTheLargestImage()
{
    QCOMPARE(PictureSource(gif(12, 9), PictureLimits::forFiles()).render(QSize(12, 9)).size(),
             QSize(12, 9));

    // Each image has its own colour, so the rendered pixel tells which one was used. The largest
    // is second in the file, so neither the first nor the last would pass.
    const PictureSource source(ico({{16, Qt::red}, {48, Qt::blue}, {32, Qt::green}}),
                               PictureLimits::forFiles());
    const QImage image = source.render(QSize(48, 48));
    QCOMPARE(image.size(), QSize(48, 48));
    QCOMPARE(image.pixelColor(24, 24), QColor(Qt::blue));
}

void PictureSourceTest::limitsAreTakenFromTheCaller()
{
    PictureLimits tight = PictureLimits::forFiles();
    tight.maxSide = 32;
    // 1024 pixels, so a 32 x 32 image just meets both limits and 48 x 48 breaks both.
    tight.maxPixels = 32 * 32;
    // The 48 pixel image is left out; the rest are still offered.
    const PictureSource icon(ico({{16, Qt::red}, {48, Qt::blue}, {32, Qt::green}}), tight);
    QCOMPARE(icon.sizes(), (QList<QSize>{{32, 32}, {16, 16}}));
    // Green marks the 32 pixel image: with the 48 pixel one left out, the largest remaining is
    // drawn.
    QCOMPARE(icon.render(QSize(32, 32)).pixelColor(5, 5), QColor(Qt::green));
    // The limits hold for the requested size as well as for the source: 33 is one pixel over the
    // side, so nothing is drawn.
    QVERIFY(icon.render(QSize(33, 33)).isNull());

    tight.maxBytes = 100;
    QVERIFY(!PictureSource(png(40, 40).append(QByteArray(100, '\0')), tight).isUsable());
}

QTEST_MAIN(PictureSourceTest)
#include "PictureSourceTest.moc"
