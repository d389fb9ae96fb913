/*
 * Checks the table that turns symbol names into code points of the Material Icons font, and the
 * glyph and icon made from them. One half compares the table with the font on the machine and
 * skips itself where that font is missing. The other half looks up known and unknown names and
 * expects codepoint(), glyph() and icon() to signal an unknown one by an empty or null result.
 */
#include "SystemSymbols.h"

#include <QFontDatabase>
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
        // Loading the file directly keeps the font database out of it, so no substitute font can
        // make a missing glyph look present. The size of 24 has no bearing on which characters are
        // covered.
        QRawFont font(path, 24);
        if (!font.isValid()) {
            QSKIP("fonts-material-design-icons-iconfont is not installed");
        }
        // Missing names are collected first, so that one failure lists them all.
        QStringList missing;
        for (const QString& name : SystemSymbols::names()) {
            const auto point = SystemSymbols::codepoint(name);
            QVERIFY(point.has_value());
            // The cast selects the overload for full code points rather than the one for a single
            // QChar.
            if (!font.supportsCharacter(uint(*point))) {
                missing.append(name);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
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
            // addRow() takes a printf format, so the name is passed as an argument and not as the
            // format itself.
            QTest::addRow("%s", name) << QString::fromLatin1(name) << true;
        }
        QTest::addRow("filled form of a listed symbol") << "star.fill" << true;
        QTest::addRow("unknown") << "no.such.symbol" << false;
        QTest::addRow("empty") << "" << false;
        // Once the suffix is removed nothing is left to look up, and that must not match anything.
        QTest::addRow("fill suffix alone") << ".fill" << false;
        QTest::addRow("letter case matters") << "Calendar" << false;
        QTest::addRow("emoji is not a symbol") << QString::fromUtf8("🎉") << false;
    }

    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        SystemSymbols symbols;
        // Both lookups have to agree: a name without a code point also gives an empty glyph.
        QCOMPARE(SystemSymbols::codepoint(name).has_value(), known);
        QCOMPARE(symbols.glyph(name).isEmpty(), !known);
    }

    void fillFormDrawsThePlainGlyph()
    {
        // Both names share one code point, so the glyph alone does not tell a caller whether the
        // filled form was asked for.
        QCOMPARE(SystemSymbols::codepoint(u"heart.fill"), SystemSymbols::codepoint(u"heart"));
    }

    void iconIsNullForUnknownNames()
    {
        // A null icon is how a caller can recognise an unknown name.
        QVERIFY(SystemSymbols::icon(u"no.such.symbol", Qt::white).isNull());
        QVERIFY(!SystemSymbols::icon(u"calendar", Qt::white).isNull());
    }
};

QTEST_MAIN(SystemSymbolsTest)
#include "SystemSymbolsTest.moc"
