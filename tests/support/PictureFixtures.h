#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

// Picture bytes for tests, made in memory: plain encodings, a multi-size
// ICO, and hostile PNGs whose header claims more than their bytes hold.
namespace PictureFixtures {

inline QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

inline QImage filled(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline QByteArray png(int width, int height, const QColor& color = Qt::red)
{
    return encode(filled(width, height, color), "png");
}

// One ICO holding every size given, each filled with its own colour.
inline QByteArray ico(const QList<std::pair<int, QColor>>& sizes)
{
    QByteArray directory;
    QByteArray data;
    const int headerSize = 6 + 16 * int(sizes.size());
    for (const auto& [side, color] : sizes) {
        // A single-image ICO from Qt's writer: 6-byte header, one 16-byte entry, the image.
        const QByteArray single = encode(filled(side, side, color), "ico");
        QByteArray entry = single.mid(6, 16);
        qToLittleEndian<quint32>(quint32(headerSize + data.size()), entry.data() + 12);
        directory += entry;
        data += single.mid(6 + 16);
    }
    QByteArray header(6, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(quint16(sizes.size()), header.data() + 4);
    return header + directory + data;
}

// An ICO of one entry that claims `claimedSide` pixels but holds `png`,
// which may be far larger.
inline QByteArray icoHolding(const QByteArray& png, quint8 claimedSide)
{
    QByteArray header(6, '\0');
    qToLittleEndian<quint16>(1, header.data() + 2);
    qToLittleEndian<quint16>(1, header.data() + 4);
    QByteArray entry(16, '\0');
    entry[0] = char(claimedSide);
    entry[1] = char(claimedSide);
    qToLittleEndian<quint16>(1, entry.data() + 4);  // planes
    qToLittleEndian<quint16>(32, entry.data() + 6); // bits per pixel
    qToLittleEndian<quint32>(quint32(png.size()), entry.data() + 8);
    qToLittleEndian<quint32>(6 + 16, entry.data() + 12);
    return header + entry + png;
}

// A GIF of one colour. Qt writes no GIF, so it is put together here: a
// two-colour palette and an LZW stream that clears its table every two
// pixels, so that every code stays three bits wide.
inline QByteArray gif(quint16 width, quint16 height)
{
    QByteArray bytes("GIF89a");
    QByteArray size(4, '\0');
    qToLittleEndian<quint16>(width, size.data());
    qToLittleEndian<quint16>(height, size.data() + 2);
    bytes += size + QByteArray("\x80\x00\x00\x00\x00\xff\xff\xff\xff", 9); // palette: 2 colours
    bytes += QByteArray("\x2c\x00\x00\x00\x00", 5) + size + QByteArray("\x00\x02", 2);

    QList<int> codes;
    for (int pixel = 0; pixel < width * height; ++pixel) {
        if (pixel % 2 == 0)
            codes.append(4); // clear
        codes.append(0);
    }
    codes.append(5); // end
    QByteArray packed;
    quint32 bits = 0;
    int count = 0;
    for (const int code : codes) {
        bits |= quint32(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            packed.append(char(bits & 0xff));
    }
    if (count > 0)
        packed.append(char(bits & 0xff));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        bytes += char(block.size()) + block;
    }
    return bytes + QByteArray("\x00\x3b", 2);
}

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const char* type, const QByteArray& payload)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), chunk.data());
    const QByteArray body = QByteArray(type) + payload;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return chunk + body + crc;
}

// A 1-bit greyscale PNG of the given size whose rows are all zero. Its IDAT
// holds a real zlib stream of `rowsEncoded` rows (all when negative): with
// every row it is a decompression bomb, with none a bare forged header.
inline QByteArray zeroPng(quint32 width, quint32 height, qint64 rowsEncoded = -1)
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 1; // bit depth
    ihdr[9] = 0; // greyscale
    const qint64 rows = rowsEncoded < 0 ? qint64(height) : rowsEncoded;
    const QByteArray raw(rows * (1 + (width + 7) / 8), '\0');
    const QByteArray zlib = qCompress(raw, 9).mid(4); // drop Qt's length prefix
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", zlib) +
           pngChunk("IEND", {});
}

// A JPEG of `image` carrying an EXIF orientation (1 upright, 6 to be turned
// a quarter clockwise, ...), as a phone writes a photo taken sideways.
inline QByteArray jpegWithOrientation(const QImage& image, quint16 orientation)
{
    const QByteArray jpeg = encode(image, "jpeg");
    // Big-endian TIFF header, one IFD with one SHORT entry, no next IFD.
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08", 14);
    exif += QByteArray("\0\x01\x01\x12\0\x03\0\0\0\x01", 10);
    exif += char(orientation >> 8);
    exif += char(orientation & 0xff);
    exif += QByteArray(6, '\0');
    const quint16 length = quint16(exif.size() + 2);
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

inline QByteArray svg(const QByteArray& attributes, const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           attributes + ">" + body + "</svg>";
}

} // namespace PictureFixtures
