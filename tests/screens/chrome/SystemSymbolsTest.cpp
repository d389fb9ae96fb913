/*
 * Checks that symbol names resolve to code points, that the installed icon font has a glyph for
 * each listed name, and that drawing one leaves pixels behind and the TrueType file mapped into
 * the process. The tests that need the font skip themselves when it is absent, so a machine
 * without the package still runs the plain name lookups. Those lookups run from a table of names,
 * each paired with whether it should be known, and they hold the code point and the glyph text to
 * the same answer.
 */
#include "SystemSymbols.h"

#include "MappedFiles.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>

// The symbol table against the font that really draws it.
class SystemSymbolsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyNameHasAGlyphInTheInstalledFont()
    {
        const QString path = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        // Loaded straight from the file, so the font database and its choice among the family's
        // files play no part. The size has no bearing on which characters are supported.
        QRawFont font(path, 24);
        if (!font.isValid()) {
            QSKIP("fonts-material-design-icons-iconfont is not installed");
        }
        // Gathered rather than failed one by one, so a single run reports every name the font
        // lacks.
        QStringList missing;
        for (const QString& name : SystemSymbols::names()) {
            const auto point = SystemSymbols::codepoint(name);
            QVERIFY(point.has_value());
            // The cast selects the overload taking a full UCS-4 value; the QChar one holds only 16
            // bits.
            if (!font.supportsCharacter(uint(*point))) {
                missing.append(name);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
    }

    // Qt would draw with the last of the family's files, the WOFF2 one that
    // FreeType unpacks into the heap; the TrueType file is mapped instead.
    void theFamilyDrawsFromTheTrueTypeFile()
    {
        const QString path = QStringLiteral(
            "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
        if (!QFileInfo::exists(path)) {
            QSKIP("fonts-material-design-icons-iconfont is not installed");
        }
        SystemSymbols::preferTrueTypeFile();
        QFont font(SystemSymbols::family());
        font.setPixelSize(24);
        QImage blank(32, 32, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        // The copy shares its pixels until the painter writes to it and detaches it, so blank
        // stays transparent for the comparison below.
        QImage image = blank;
        {
            // The inner block destroys the painter, which ends painting before the image is
            // compared.
            QPainter painter(&image);
            painter.setFont(font);
            painter.drawText(image.rect(), Qt::AlignCenter,
                             SystemSymbols().glyph(QStringLiteral("chevron.right")));
        }
        QVERIFY2(image != blank, "the symbol drew nothing");
        QByteArrayList mapped;
        // Asked only after the drawing, because a font file need not be loaded before text is
        // drawn with it.
        mappedFiles(path.toUtf8(), mapped);
        QVERIFY2(!mapped.isEmpty(), "the TrueType file is not in use");
    }

    void theFontIsFoundByFamily()
    {
        if (!QFontDatabase::families().contains(SystemSymbols::family())) {
            QSKIP("fonts-material-design-icons-iconfont is not installed");
        }
        QVERIFY(QFontDatabase::families().contains(SystemSymbols::family()));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        // Every symbol the app draws itself.
        for (const char* name : {"calendar",
                                 "chevron.left",
                                 "chevron.right",
                                 "magnifyingglass",
                                 "xmark.circle.fill",
                                 "gearshape",
                                 "arrow.up.arrow.down",
                                 "plus",
                                 "checkmark",
                                 "doc.on.doc",
                                 "trash",
                                 "photo.on.rectangle.angled",
                                 "link",
                                 "checkmark.circle.fill",
                                 "power",
                                 "externaldrive",
                                 "square.and.arrow.up",
                                 "square.and.arrow.down",
                                 "rectangle.portrait.and.arrow.right",
                                 "circle.lefthalf.filled"}) {
            // The name goes in as an argument because addRow treats its first parameter as a
            // printf format.
            QTest::addRow("%s", name) << QString::fromLatin1(name) << true;
        }
        QTest::addRow("filled form of a listed symbol") << "star.fill" << true;
        QTest::addRow("unknown") << "no.such.symbol" << false;
        QTest::addRow("empty") << "" << false;
        // With the suffix taken off nothing remains, and the empty name is expected to be unknown
        // as well.
        QTest::addRow("fill suffix alone") << ".fill" << false;
        QTest::addRow("letter case matters") << "Calendar" << false;
        QTest::addRow("emoji is not a symbol") << QString::fromUtf8("🎉") << false;
    }

    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        SystemSymbols symbols;
        QCOMPARE(SystemSymbols::codepoint(name).has_value(), known);
        // The glyph must be empty exactly when the name is unknown: "Calendar" has known false, so
        // no code point and an empty text are expected.
        QCOMPARE(symbols.glyph(name).isEmpty(), !known);
    }

    void fillFormDrawsThePlainGlyph()
    {
        QCOMPARE(SystemSymbols::codepoint(u"heart.fill"), SystemSymbols::codepoint(u"heart"));
    }

    void iconIsNullForUnknownNames()
    {
        QVERIFY(SystemSymbols::icon(u"no.such.symbol", Qt::white).isNull());
        // Guards the check above, which would also hold if icon() returned null for every name.
        QVERIFY(!SystemSymbols::icon(u"calendar", Qt::white).isNull());
    }
};

// Creates the application object that QFontDatabase, QRawFont and text painting need before any
// test runs.
QTEST_MAIN(SystemSymbolsTest)
#include "SystemSymbolsTest.moc"
