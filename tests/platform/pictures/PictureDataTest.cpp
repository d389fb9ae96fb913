// Pictures made into event icons: from a file on disk, and website icons
// scaled down to fit.

#include "PictureData.h"

#include "PictureFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace PictureFixtures;

namespace {

// A failed load leaves a null image of size 0 x 0, so the callers' size checks catch it.
QImage decoded(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes, "png");
    return image;
}

} // namespace

class PictureDataTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so none goes on without a folder to write to.
    void init() { QVERIFY(m_dir.isValid()); }

    void fileIsStretchedIntoTheSquare();
    void photoIsTurnedByItsOrientation();
    void svgFileIsDrawnAtTheSquareItself();
    void unusableFilesGiveNothing_data();
    void unusableFilesGiveNothing();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void resizeFitsWithoutEnlarging_data();
    void resizeFitsWithoutEnlarging();
    void resizeReturnsUndecodableBytesUnchanged_data();
    void resizeReturnsUndecodableBytesUnchanged();

private:
    // Gives the path of the written file, or an empty string if opening or a full write failed.
    // The file is closed on return, so its bytes are on disk before the caller reads them.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // One folder for the whole run, removed at the end. A second write to the same name replaces
    // the first.
    QTemporaryDir m_dir;
};

void PictureDataTest::fileIsStretchedIntoTheSquare()
{
    // Left half red, right half blue: kept proportions would leave the top and
    // bottom quarter of the square transparent.
    QImage wide = filled(300, 150, Qt::red);
    for (int y = 0; y < 150; ++y) {
        for (int x = 150; x < 300; ++x)
            wide.setPixelColor(x, y, Qt::blue);
    }
    const QByteArray bytes = PictureData::iconFromFile(write("wide.png", encode(wide, "png")));

    QVERIFY(bytes.startsWith("\x89PNG"));
    const QImage icon = decoded(bytes);
    QCOMPARE(icon.size(), QSize(128, 128));
    QVERIFY(icon.hasAlphaChannel());
    // Both points lie in the bands that kept proportions would leave empty: a 128 x 64 picture
    // centred in the square covers only rows 32 to 95. Stretched, column 30 comes from about
    // column 70 of the original, which is red, and column 100 from about 234, which is blue.
    QCOMPARE(icon.pixelColor(30, 2), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(100, 125), QColor(Qt::blue));
}

// A photo whose EXIF says "turn a quarter clockwise": red on the left,
// blue on the right as stored, so red on top and blue below as shown.
void PictureDataTest::photoIsTurnedByItsOrientation()
{
    QImage stored = filled(80, 40, Qt::red);
    for (int y = 0; y < 40; ++y) {
        for (int x = 40; x < 80; ++x)
            stored.setPixelColor(x, y, Qt::blue);
    }
    const QByteArray photo = jpegWithOrientation(stored, 6);
    // JPEG is lossy, so colours are compared by the sum of their channel differences. Below 60
    // passes, while red against blue gives about 510.
    auto near = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <
               60;
    };
    const QImage icon = decoded(PictureData::iconFromFile(write("photo.jpg", photo)));
    QCOMPARE(icon.size(), QSize(128, 128));
    // Both points sit on the middle column, where an unturned picture would have its red and blue
    // edge. Only a turned one shows clear red above and clear blue below.
    QVERIFY2(near(icon.pixelColor(64, 16), Qt::red), qPrintable(icon.pixelColor(64, 16).name()));
    QVERIFY2(near(icon.pixelColor(64, 112), Qt::blue), qPrintable(icon.pixelColor(64, 112).name()));
    // Scaled as shown: tall, not wide.
    QCOMPARE(decoded(PictureData::resizeImageData(photo, 128)).size(), QSize(40, 80));
}

void PictureDataTest::svgFileIsDrawnAtTheSquareItself()
{
    // A 4 x 4 drawing with one corner square: drawn at 128 it stays sharp,
    // where a raster of 4 pixels scaled up would blur the edge.
    const QByteArray drawing =
        svg("width=\"4\" height=\"4\"", "<rect width=\"4\" height=\"4\" fill=\"#0000ff\"/>"
                                        "<rect width=\"1\" height=\"1\" fill=\"#ff0000\"/>");
    const QImage icon = decoded(PictureData::iconFromFile(write("corner.svg", drawing)));
    QCOMPARE(icon.size(), QSize(128, 128));
    // At 128 each drawing unit covers 128 / 4 = 32 pixels, so the red corner ends at pixel 31 and
    // blue begins at 32. The two points touch the edge from either side, where any blur would
    // change them.
    QCOMPARE(icon.pixelColor(31, 31), QColor(Qt::red));
    QCOMPARE(icon.pixelColor(32, 32), QColor(Qt::blue));
}

void PictureDataTest::unusableFilesGiveNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::addRow("text") << "notes.png" << QByteArray("not a picture at all\n");
    // 3.6 billion pixels by the header alone, to be turned down without reserving memory for them.
    QTest::addRow("header claims 60000 x 60000") << "huge.png" << zeroPng(60000, 60000, 0);
    QTest::addRow("svg naming a local file")
        << "leak.svg"
        << svg("width=\"8\" height=\"8\"",
               "<image href=\"/etc/hostname\" width=\"8\" height=\"8\"/>");
    // An empty name tells the test to write nothing and use a path where no file exists.
    QTest::addRow("missing") << "" << QByteArray();
}

void PictureDataTest::unusableFilesGiveNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = name.isEmpty() ? m_dir.filePath("missing.png") : write(name, bytes);
    QVERIFY(PictureData::iconFromFile(path).isEmpty());
}

void PictureDataTest::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("path");
    // A named pipe without a writer: opening it would wait for ever.
    const QString pipe = m_dir.filePath("pipe.png");
    // The pipe stays in the folder until the run ends, so no other test may use its name. It is
    // made here, as the row needs its path.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QTest::addRow("named pipe") << pipe;
    // Reading it never reaches an end, so a reader that waits for one would hang or run out of
    // memory.
    QTest::addRow("device") << "/dev/zero";
    QTest::addRow("folder") << m_dir.path();
}

void PictureDataTest::onlyRegularFilesAreRead()
{
    QFETCH(QString, path);
    QVERIFY(PictureData::iconFromFile(path).isEmpty());
}

// The scale is 128 divided by the longer side, but at most 1. Each row gives the size expected
// from that.
void PictureDataTest::resizeFitsWithoutEnlarging_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    QTest::addRow("16 x 16 stays") << png(16, 16) << QSize(16, 16);
    QTest::addRow("256 x 128 halves") << png(256, 128) << QSize(128, 64);
    // 128 / 400 = 0.32, so the width becomes 32. Here the height sets the scale, not the width.
    QTest::addRow("tall") << png(100, 400) << QSize(32, 128);
    QTest::addRow("exactly the side") << png(128, 128) << QSize(128, 128);
    // Going by the 16 pixel image would give 16 x 16; the 256 pixel one is scaled down to the full
    // side.
    QTest::addRow("ico by its largest image")
        << ico({{16, Qt::red}, {256, Qt::blue}}) << QSize(128, 128);
    QTest::addRow("svg by its declared size")
        << svg("width=\"512\" height=\"256\"", "<rect width=\"512\" height=\"256\"/>")
        << QSize(128, 64);
    // A drawing could be rendered sharply at any size, yet its declared size counts like that of a
    // raster image and is not enlarged.
    QTest::addRow("small svg stays small")
        << svg("width=\"16\" height=\"16\"", "") << QSize(16, 16);
}

void PictureDataTest::resizeFitsWithoutEnlarging()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const QByteArray resized = PictureData::resizeImageData(bytes, 128);
    // The result is PNG whatever format came in, also when the size stays the same.
    QVERIFY(resized.startsWith("\x89PNG"));
    QCOMPARE(decoded(resized).size(), size);
}

void PictureDataTest::resizeReturnsUndecodableBytesUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("text") << QByteArray("<html>no icon here</html>");
    QTest::addRow("header claims 65535 x 65535") << zeroPng(65535, 65535, 0);
}

// Unlike iconFromFile(), which gives nothing for such input, resizing hands the bytes back. A
// result that isn't empty is therefore no proof of a picture, and a caller that needs one has to
// check for itself.
void PictureDataTest::resizeReturnsUndecodableBytesUnchanged()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(PictureData::resizeImageData(bytes, 128), bytes);
}

QTEST_MAIN(PictureDataTest)
#include "PictureDataTest.moc"
