/*
 * Gives each made-up picture to the import twice, as a file through iconFromFile() and as bytes
 * through resizeImageData(), and examines the PNG that comes back. A magenta picture is written to
 * the shared temporary folder first, and two SVG rows point at it. Both results are searched for
 * that colour, so a picture pulled in through a reference would show by its pixels. From the file
 * an exact outcome is expected; from the bytes only the absence of the colour is checked.
 */
#include "PictureData.h"
#include "PictureFixtures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

using namespace PictureFixtures;

// Picture files made to hurt, given to the form's picture import: each is
// refused, or drawn within the limits, and none brings a local file's pixels
// into the icon.
class HostilePicturesTest : public QObject
{
    Q_OBJECT

public:
    // Nothing is an empty byte array; Icon is a PNG of exactly kIconSide by kIconSide.
    enum class Outcome { Nothing, Icon };

private:
    QTemporaryDir m_dir;

    // A local picture an SVG might point at; its colour must never show up.
    [[nodiscard]] QString secretPicture() const
    {
        return m_dir.filePath(QStringLiteral("secret.png"));
    }

    static QByteArray billionLaughs()
    {
        QByteArray doctype = "<!DOCTYPE svg [<!ENTITY l0 \"lol\">";
        // Each level names the one below ten times, so l9 stands for 10^9 copies of "lol", 3 GB of
        // text out of about half a kilobyte of declarations.
        for (int level = 1; level < 10; ++level) {
            doctype += "<!ENTITY l" + QByteArray::number(level) + " \"";
            for (int i = 0; i < 10; ++i) {
                doctype += "&l" + QByteArray::number(level - 1) + ";";
            }
            doctype += "\">";
        }
        return "<?xml version=\"1.0\"?>" + doctype + "]>" +
               svg("width=\"8\" height=\"8\"", "<text>&l9;</text>");
    }

    // A GIF whose headers claim 65535 x 65535 over the bytes of a 2 x 2 one.
    static QByteArray forgedGif()
    {
        QByteArray bytes = gif(2, 2);
        // Width and height of the screen are at 6 and 8, those of the image at 24 and 26: 13 bytes
        // of header, 6 for a two-colour table, then 5 into the image descriptor. Another layout
        // from gif() would move the last two.
        for (const int at : {6, 8, 24, 26}) {
            qToLittleEndian<quint16>(65535, bytes.data() + at);
        }
        return bytes;
    }

    // An ICO whose one entry claims 256 x 256 (written as 0 x 0) and holds a
    // 1 x 1 PNG.
    static QByteArray lyingIco()
    {
        const QByteArray inner = png(1, 1, Qt::green);
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        QByteArray entry("\x00\x00\x00\x00\x01\x00\x20\x00", 8);
        QByteArray numbers(8, '\0');
        qToLittleEndian<quint32>(quint32(inner.size()), numbers.data());
        // The PNG starts right after the 6-byte header and the one 16-byte entry: 6 + 16 = 22.
        qToLittleEndian<quint32>(22, numbers.data() + 4);
        return QByteArray("\x00\x00\x01\x00\x01\x00", 6) + entry + numbers + inner;
    }

    static bool showsColour(const QByteArray& pngBytes, const QColor& colour)
    {
        // Empty or undecodable bytes give a null image of height 0, so the loops are skipped and
        // the answer is false.
        const QImage image =
            QImage::fromData(pngBytes, "PNG").convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The margin allows for small shifts from scaling: for magenta, red and blue from
                // 248 and green up to 7 count. Fully transparent pixels are passed over, as their
                // colour is not visible.
                if (pixel.alpha() > 0 && qAbs(pixel.red() - colour.red()) < 8 &&
                    qAbs(pixel.green() - colour.green()) < 8 &&
                    qAbs(pixel.blue() - colour.blue()) < 8) {
                    return true;
                }
            }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile secret(secretPicture());
        // The picture must exist before the SVG rows run; a reference to a missing file would
        // bring in no colour whatever the import does.
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(png(8, 8, QColor(255, 0, 255)));
    }

    void hostilePictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize"); // grown to this size with holes, when set
        QTest::addColumn<Outcome>("outcome");

        const QByteArray secret = QFile::encodeName(secretPicture());
        QTest::addRow("billion-laughs svg")
            << "laughs.svg" << billionLaughs() << qint64(0) << Outcome::Nothing;
        QTest::addRow("svg image at a local path")
            << "path.svg"
            << svg("width=\"8\" height=\"8\"",
                   "<image href=\"" + secret + "\" width=\"8\" height=\"8\"/>")
            << qint64(0) << Outcome::Nothing;
        QTest::addRow("svg image at a local file: address")
            << "address.svg"
            << svg("width=\"8\" height=\"8\"",
                   "<image xlink:href=\"file://" + secret + "\" width=\"8\" height=\"8\"/>")
            << qint64(0) << Outcome::Nothing;
        // 256,000,000 pixels, about 1 GB once unpacked at 4 bytes each.
        QTest::addRow("png decompression bomb past the pixel limit")
            << "bomb.png" << zeroPng(16000, 16000) << qint64(0) << Outcome::Nothing;
        // Signature and header chunk take 33 bytes, so the cut keeps the size of 64 x 64 readable
        // but loses pixel data.
        QTest::addRow("png cut short")
            << "short.png" << png(64, 64).left(60) << qint64(0) << Outcome::Nothing;
        QTest::addRow("gif claiming 65535 x 65535")
            << "forged.gif" << forgedGif() << qint64(0) << Outcome::Nothing;
        // Ends just before the image's own width at offset 24, in the layout forgedGif() counts
        // on.
        QTest::addRow("gif cut short")
            << "short.gif" << gif(12, 9).left(24) << qint64(0) << Outcome::Nothing;
        QTest::addRow("ico claiming 256 x 256 holding 1 x 1")
            << "lying.ico" << lyingIco() << qint64(0) << Outcome::Icon;
        // A valid small PNG followed by a hole, so only the file's length can be the reason to
        // refuse it.
        QTest::addRow("a 100 MB png")
            << "big.png" << png(8, 8) << qint64(100) * 1024 * 1024 << Outcome::Nothing;
    }

    void hostilePictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(Outcome, outcome);
        const QString path = m_dir.filePath(name);
        {
            // The inner scope closes the file, which writes out buffered bytes before the import
            // opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            if (sparseSize > 0) {
                QVERIFY(file.resize(sparseSize));
            }
        }
        const QByteArray icon = PictureData::iconFromFile(path);
        if (outcome == Outcome::Nothing) {
            QCOMPARE(icon, QByteArray());
        } else {
            QCOMPARE(QImage::fromData(icon, "PNG").size(),
                     QSize(PictureData::kIconSide, PictureData::kIconSide));
        }
        QVERIFY(!showsColour(icon, QColor(255, 0, 255)));
        // Website icons come as bytes: the same refusals.
        const QByteArray resized = PictureData::resizeImageData(bytes, 64);
        // For the 100 MB row these bytes are the small PNG without the hole.
        QVERIFY(!showsColour(resized, QColor(255, 0, 255)));
    }
};

// SVG text needs fonts, and Qt's fonts need a GUI application object, which the guiless main does
// not create.
QTEST_MAIN(HostilePicturesTest)
#include "HostilePicturesTest.moc"
