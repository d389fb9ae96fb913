#include "AppIcon.h"

#include "MappedFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The application icon: compiled into the binary at every size the tray or
// the about block asks for, and named from the theme once it is installed
// (a StatusNotifier host then loads it by name).
class AppIconTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

    // The tray icon shows before anything else draws: reading its PNGs must
    // not load every image plugin installed (JPEG, GIF, SVG, ...) on the way.
    void theIconLoadsNoImagePlugin()
    {
        QVERIFY(!AppIcon::pixmaps().pixmap(QSize(22, 22)).isNull());
        QVERIFY(!AppIcon::windowIcon().isNull());
        QByteArrayList plugins;
        mappedFiles("/imageformats/", plugins);
        QVERIFY2(plugins.isEmpty(), plugins.join('\n').constData());
    }

    void everySizeIsCompiledIn()
    {
        const QIcon icon = AppIcon::pixmaps();
        for (const int size : {16, 22, 24, 32, 36, 48, 64, 128, 256}) {
            const QPixmap pixmap = icon.pixmap(QSize(size, size));
            QCOMPARE(pixmap.size(), QSize(size, size));
            // Drawn, not blank: the centre of the calendar page is opaque.
            QCOMPARE(pixmap.toImage().pixelColor(size / 2, size * 3 / 4).alpha(), 255);
        }
        QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    }

    // Sizes between the compiled-in ones come from the next larger one;
    // none is larger than asked, and a high-density screen gets its pixels.
    void otherSizes_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::addRow("between") << QSize(20, 20) << 1.0 << QSize(20, 20);
        QTest::addRow("not square") << QSize(40, 30) << 1.0 << QSize(30, 30);
        QTest::addRow("beyond the largest") << QSize(512, 512) << 1.0 << QSize(256, 256);
        QTest::addRow("double density") << QSize(22, 22) << 2.0 << QSize(44, 44);
        QTest::addRow("empty") << QSize(0, 0) << 1.0 << QSize(0, 0);
    }

    void otherSizes()
    {
        QFETCH(QSize, asked);
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        const QPixmap pixmap = AppIcon::pixmaps().pixmap(asked, ratio);
        QCOMPARE(pixmap.size(), pixels);
        if (!pixels.isEmpty()) {
            QCOMPARE(
                pixmap.toImage().pixelColor(pixels.width() / 2, pixels.height() * 3 / 4).alpha(),
                255);
        }
    }

    // Each window holds its icon as raw pixels, one copy per size.
    void theWindowIconHasTheSmallSizesOnly()
    {
        const QList<QSize> sizes = AppIcon::windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(64, 64)));
        for (const QSize& size : sizes) {
            QVERIFY2(size.width() <= 64, qPrintable(QString::number(size.width())));
        }
    }

    void theInstalledThemeIconIsUsedByName()
    {
        QTemporaryDir themes;
        QVERIFY(themes.isValid());
        // What a desktop without a theme of its own uses (the offscreen
        // platform names none).
        QIcon::setThemeName(QStringLiteral("hicolor"));
        QIcon::setThemeSearchPaths({themes.path()});
        // Not installed: the compiled-in pixmaps, no name a host could look up.
        QVERIFY(AppIcon::themed().name().isEmpty());
        QVERIFY(!AppIcon::themed().pixmap(22).isNull());

        const QString apps = themes.filePath("hicolor/scalable/apps");
        QVERIFY(QDir().mkpath(apps));
        QFile index(themes.filePath("hicolor/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/apps\n\n"
                    "[scalable/apps]\nSize=256\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        index.close();
        QVERIFY(QFile::copy(":/icons/org.kestrum.Kestrum.svg", apps + "/org.kestrum.Kestrum.svg"));
        QIcon::setThemeSearchPaths({themes.path()});
        QCOMPARE(AppIcon::themed().name(), AppIcon::id());
    }

private:
    QStringList m_searchPaths = QIcon::themeSearchPaths();
    QString m_themeName = QIcon::themeName();
};

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
