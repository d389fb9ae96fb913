#include "PanelPlacement.h"
#include "PanelToggle.h"
#include "UserPreferences.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The small rules of the shell: the starting size preference, the
// click-through rule of the tray icon, and where the panel goes.
class ShellRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void mainPopoverSize_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QSizeF>("expected");
        const QSizeF fallback(340, 440);
        QTest::addRow("missing") << QVariant() << fallback;
        QTest::addRow("data") << QVariant(QByteArray("[300, 500]")) << QSizeF(300, 500);
        QTest::addRow("fractions")
            << QVariant(QByteArray("[340.5,440.25]")) << QSizeF(340.5, 440.25);
        QTest::addRow("text") << QVariant(QStringLiteral("[360,480]")) << QSizeF(360, 480);
        QTest::addRow("not json") << QVariant(QByteArray("340x440")) << fallback;
        QTest::addRow("object") << QVariant(QByteArray(R"({"width":300,"height":500})"))
                                << fallback;
        QTest::addRow("one number") << QVariant(QByteArray("[300]")) << fallback;
        QTest::addRow("three numbers") << QVariant(QByteArray("[300,500,1]")) << fallback;
        QTest::addRow("strings") << QVariant(QByteArray(R"(["300","500"])")) << fallback;
        QTest::addRow("zero") << QVariant(QByteArray("[0,500]")) << fallback;
        QTest::addRow("negative") << QVariant(QByteArray("[300,-5]")) << fallback;
        QTest::addRow("empty") << QVariant(QByteArray()) << fallback;
    }

    void mainPopoverSize()
    {
        QFETCH(QVariant, stored);
        QFETCH(QSizeF, expected);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        if (stored.isValid()) {
            settings.setValue(QStringLiteral("mainPopoverSize"), stored);
        }
        QCOMPARE(UserPreferences::mainPopoverSize(settings), expected);
    }

    void toggle()
    {
        PanelToggle toggle(300);
        using Action = PanelToggle::Action;
        // Never closed: the first click opens.
        QCOMPARE(toggle.toggle(false, 0), Action::open);
        // Open: a click closes, and that close does not hold back the next click.
        QCOMPARE(toggle.toggle(true, 1000), Action::close);
        toggle.panelClosed(1000);
        QCOMPARE(toggle.toggle(false, 1050), Action::open);
        // The click that took the focus away closed the panel a moment ago:
        // it stays closed, and the next click opens again.
        toggle.panelClosed(2000);
        QCOMPARE(toggle.toggle(false, 2000 + 299), Action::close);
        QCOMPARE(toggle.toggle(false, 2000 + 310), Action::open);
        // Long after a close, a click opens.
        toggle.panelClosed(5000);
        QCOMPARE(toggle.toggle(false, 5300), Action::open);
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 24, 1280, 776); // a top bar of 24
        const QSize panel(340, 440);
        QTest::addRow("under an icon in the middle")
            << QRect(600, 1, 22, 22) << panel << screen << QPoint(441, 24 + 3);
        QTest::addRow("icon at the right edge")
            << QRect(1257, 1, 22, 22) << panel << screen << QPoint(940, 27);
        QTest::addRow("icon at the left edge")
            << QRect(2, 1, 22, 22) << panel << screen << QPoint(0, 27);
        QTest::addRow("icon in a bottom bar")
            << QRect(1257, 778, 22, 22) << panel << QRect(0, 0, 1280, 776)
            << QPoint(940, 778 - 4 - 440);
        QTest::addRow("pointer as anchor")
            << QRect(QPoint(700, 10), QSize(0, 0)) << panel << screen << QPoint(530, 24);
        QTest::addRow("taller than the screen")
            << QRect(600, 1, 22, 22) << QSize(340, 1000) << screen << QPoint(441, 24);
        QTest::addRow("second screen")
            << QRect(2700, 1, 22, 22) << panel << QRect(1280, 0, 1920, 1080) << QPoint(2541, 27);
    }

    void placement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, panel);
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        const QPoint topLeft = PanelPlacement::topLeft(anchor, panel, available);
        QCOMPARE(topLeft, expected);
        if (panel.height() <= available.height()) {
            QVERIFY(available.contains(QRect(topLeft, panel)));
        }
    }

    void anchorWithoutIcon()
    {
        const QRect screen(0, 24, 1280, 776);
        const QSize panel(340, 440);
        // The pointer where it is known.
        QCOMPARE(PanelPlacement::anchorWithoutIcon(QPoint(700, 10), screen),
                 QRect(QPoint(700, 10), QSize(0, 0)));
        // Otherwise the panel opens in the top-right corner, wholly on screen.
        const QRect corner = PanelPlacement::anchorWithoutIcon(std::nullopt, screen);
        QCOMPARE(PanelPlacement::topLeft(corner, panel, screen), QPoint(1280 - 340, 24 + 4));
    }
};

QTEST_MAIN(ShellRulesTest)
#include "ShellRulesTest.moc"
