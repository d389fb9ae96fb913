/*
 * Checks the icon pictures on two levels. Some tests hand bytes and images straight to
 * EventIconProvider and look at sizes, pixels or null results; whatShows builds an
 * EventIconPreview in QML through preview and reads which of its parts are visible. The event has
 * to be in the store published by AppContext before its picture is asked for, since the provider
 * is given only a key. One engine serves all tests, while the home and the store are new for each.
 */
#include "AppContext.h"
#include "EventIconProvider.h"
#include "EventStore.h"
#include "ListTestData.h"
#include "PictureFixtures.h"
#include "StoreTestSupport.h"

#include <memory>
#include <QBuffer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Keeps the static plugin linked in, so that the import in the QML built by preview resolves.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

using namespace ListTestData;

// The round event icon: pictures decoded and cut round in C++, and which of
// backdrop, picture, emoji, symbol or calendar the preview shows.
class EventIconPreviewTest : public QObject
{
    Q_OBJECT

private:
    // Encodes a plain square or rectangle as a real PNG file in memory. PNG loses nothing, so a
    // decoded pixel can be compared exactly with the colour put in.
    static QByteArray png(const QSize& size, const QColor& colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The fields stand in the order in which preview fills them and in which whatShows writes its
    // letters; a change of order has to be made in all three places.
    struct Shown
    {
        bool backdrop, picture, emoji, symbol, calendar;
    };

    Shown preview(const Event& event)
    {
        // The store has to hold the event before the component exists, because creating it already
        // starts the request for the picture.
        m_store->setEvents({event});
        QQmlComponent component(&m_engine);
        component.setData(QByteArrayLiteral("import Kestrum\nEventIconPreview { size: 38 }"),
                          QUrl(QStringLiteral("qrc:/test/Preview.qml")));
        // The properties are set during creation, so the first evaluation of the bindings already
        // sees them. hasImageData says only that bytes exist, not that they decode, which is what
        // the undecodable rows rely on; without bytes the key stays empty.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("icon"), event.icon.value_or(QString())},
             {QStringLiteral("hasImageData"), event.iconImageData.has_value()},
             {QStringLiteral("imageKey"),
              event.iconImageData ? event.idText() + QStringLiteral("/1") : QString()}}));
        if (!object) {
            qWarning() << component.errors();
            // All false gives ".....", which no row of whatShows_data expects, so a component that
            // fails to load can't pass.
            return {};
        }
        auto* item = qobject_cast<QQuickItem*>(object.get());
        // A part that was never created counts as not shown, the same as one that is hidden or
        // sits in a hidden parent.
        auto shown = [&](const char* name) {
            auto* child = item->findChild<QQuickItem*>(QLatin1String(name));
            return child && child->isVisible();
        };
        // The picture loads synchronously from the provider; give the status a turn.
        QTest::qWait(0);
        // The backdrop is found by position, as the first child, so an item placed before it in
        // the QML would be taken for it.
        const QQuickItem* backdrop = item->childItems().value(0);
        return {backdrop && backdrop->isVisible(), shown("picture"), shown("emojiIcon"),
                shown("symbolIcon"), shown("calendarIcon")};
    }

    QQmlEngine m_engine;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<EventStore> m_store;

private slots:
    void initTestCase() { m_engine.addImportPath(QStringLiteral("qrc:/")); }

    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_store = m_home->makeStore();
        AppContext::setStore(m_store.get());
    }
    void cleanup()
    {
        // The engine outlives each test, so the compiled components it has cached are dropped
        // between them.
        m_engine.clearComponentCache();
        // AppContext holds a bare pointer, so it is cleared before the store goes.
        AppContext::setStore(nullptr);
        m_store.reset();
        m_home.reset();
    }

    void decode()
    {
        // Bytes that are no picture give a null image; an empty size, as in the next check, means
        // no scaling.
        QVERIFY(EventIconProvider::decode(QByteArray("not a picture"), {}).isNull());
        QCOMPARE(EventIconProvider::decode(png({40, 20}, Qt::red), {}).size(), QSize(40, 20));
        // Large pictures come down to the size asked for, aspect kept.
        QCOMPARE(EventIconProvider::decode(png({400, 200}, Qt::red), {64, 64}).size(),
                 QSize(64, 32));
    }

    // Stored bytes come from a sync folder or an import: decoded by the
    // rules of a picked file, never by whatever image plugin claims them.
    void storedBytesFollowThePictureRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size"); // invalid: refused
        QTest::addRow("png") << PictureFixtures::png(40, 20) << QSize(40, 20);
        QTest::addRow("self-contained svg")
            << PictureFixtures::svg("width=\"16\" height=\"16\"", "<circle r=\"4\"/>")
            << QSize(16, 16);
        QTest::addRow("svg naming a local file")
            << PictureFixtures::svg("width=\"8\" height=\"8\"",
                                    "<image xlink:href=\"/etc/hostname\" width=\"8\" height=\"8\"/>")
            << QSize();
        QTest::addRow("gzipped svg")
            << qCompress(PictureFixtures::svg("width=\"8\" height=\"8\"", "<circle r=\"4\"/>"))
            << QSize();
        QTest::addRow("header claims 60000 x 60000")
            << PictureFixtures::zeroPng(60000, 60000, 0) << QSize();
    }
    void storedBytesFollowThePictureRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        // The 64 x 64 is an upper bound, not a target: the 40 x 20 picture has to come back as 40
        // x 20, not enlarged to 64 x 32.
        const QImage image = EventIconProvider::decode(bytes, {64, 64});
        // A null image reports the size 0 x 0, while the refused rows hold the invalid QSize(),
        // which is -1 x -1; the null case is mapped so that the two compare equal.
        QCOMPARE(image.isNull() ? QSize() : image.size(), size);
    }

    // Rows may share an id (a file edited by hand): each address serves the
    // picture of its own row, not the first row's of that id.
    void repeatedIdsServeTheAskedPicture()
    {
        Event first = namedEvent(QStringLiteral("First"));
        first.iconImageData = png({8, 8}, Qt::red);
        // The copy keeps the id, so the two rows differ only in name and picture.
        Event second = first;
        second.name = QStringLiteral("Second");
        second.iconImageData = png({8, 8}, Qt::blue);
        m_store->setEvents({first, second});
        EventIconProvider provider;
        for (const Event& event : {first, second}) {
            QSize size;
            const QImage image =
                provider.requestImage(EventIconProvider::key(event), &size, {8, 8});
            // The middle pixel is filled whether or not the picture is cut round, and red against
            // blue shows whose picture was served.
            QCOMPARE(image.pixelColor(4, 4),
                     QImage::fromData(*event.iconImageData).pixelColor(4, 4));
        }
    }

    void roundPicture()
    {
        // 200 x 100 fits into 64 as 64 x 32, centred in rows 16 to 47. So (32, 32) is inside the
        // picture, and (32, 4) is transparent although the circle covers it.
        QImage wide(200, 100, QImage::Format_ARGB32);
        wide.fill(Qt::red);
        const QImage round = EventIconProvider::roundPicture(wide, 64);
        QCOMPARE(round.size(), QSize(64, 64));
        QCOMPARE(qAlpha(round.pixel(32, 32)), 255); // the middle is picture
        QCOMPARE(qAlpha(round.pixel(1, 1)), 0);     // corners are cut off
        QCOMPARE(qAlpha(round.pixel(32, 4)), 0);    // fitted 64 x 32: above it is empty
        QVERIFY(EventIconProvider::roundPicture(QImage(), 64).isNull());
    }

    void whatShows_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QByteArray>("imageData");
        QTest::addColumn<bool>("hasImage");
        QTest::addColumn<QString>("expected"); // backdrop picture emoji symbol calendar
        QTest::addRow("nothing") << "" << QByteArray() << false << "B...C";
        QTest::addRow("one emoji")
            << QStringLiteral("\U0001F389") << QByteArray() << false << "B.E..";
        QTest::addRow("symbol name") << "airplane" << QByteArray() << false << "B..S.";
        // Only a single emoji is drawn as one; a longer run takes the same path as a name like
        // airplane.
        QTest::addRow("three emoji are a symbol name")
            << QStringLiteral("\U0001F389\U0001F382\U0001F381") << QByteArray() << false << "B..S.";
        // A picture that decodes wins over the icon name and also removes the backdrop.
        QTest::addRow("picture") << "airplane" << png({20, 20}, Qt::blue) << true << ".P...";
        // The backdrop goes as soon as image data exists, even if it can't be decoded; the part
        // shown then falls back to the icon, or to the calendar in the next row.
        QTest::addRow("undecodable picture, no backdrop")
            << "airplane" << QByteArray("garbage") << true << "...S.";
        QTest::addRow("undecodable picture, no icon")
            << "" << QByteArray("garbage") << true << "....C";
    }
    void whatShows()
    {
        QFETCH(QString, icon);
        QFETCH(QByteArray, imageData);
        QFETCH(bool, hasImage);
        QFETCH(QString, expected);
        Event event = namedEvent(QStringLiteral("E"));
        // An empty string in the table means that the optional stays unset, not that it holds an
        // empty icon name.
        if (!icon.isEmpty()) {
            event.icon = icon;
        }
        if (hasImage) {
            event.iconImageData = imageData;
        }
        const Shown shown = preview(event);
        // Starting from a QString makes each + append a character; two plain chars would be added
        // as numbers. Backdrop and calendar alone give "B...C".
        const QString actual = QString() + (shown.backdrop ? 'B' : '.') +
                               (shown.picture ? 'P' : '.') + (shown.emoji ? 'E' : '.') +
                               (shown.symbol ? 'S' : '.') + (shown.calendar ? 'C' : '.');
        QCOMPARE(actual, expected);
    }
};

QTEST_MAIN(EventIconPreviewTest)
#include "EventIconPreviewTest.moc"
