/*
 * Checks the rule that picks a Qt platform name from a platform already chosen, a Wayland display
 * and an X11 display. In these rows "xcb" needs both displays and no earlier choice; an empty
 * result asks for nothing.
 */
#include "SessionPlatform.h"

#include <QTest>

// The platform the app asks Qt for: XWayland where a Wayland session offers
// it, Qt's own choice everywhere else.
class SessionPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void preferred_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("x11");
        QTest::addColumn<QByteArray>("platform");
        QTest::addRow("X11 session")
            << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
        QTest::addRow("Wayland with XWayland")
            << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
        QTest::addRow("Wayland without XWayland")
            << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
        // Both displays are set, as in the row that gives "xcb", yet the result is empty: the
        // earlier choice is left alone, not repeated.
        QTest::addRow("the user's choice wins")
            << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray();
    }

    void preferred()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, x11);
        QFETCH(QByteArray, platform);
        QCOMPARE(SessionPlatform::preferred(chosen, wayland, x11), platform);
    }
};

// The rule takes its inputs as arguments, so no display is needed to run this.
QTEST_GUILESS_MAIN(SessionPlatformTest)
#include "SessionPlatformTest.moc"
