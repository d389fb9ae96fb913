// The website icon through the event form, as a person uses it: the real
// form view and the app's own finder against a site on 127.0.0.1.

#include "AppContext.h"
#include "EventFormController.h"
#include "EventStore.h"
#include "PictureFixtures.h"
#include "StoreTestSupport.h"
#include "TestHttpServer.h"

#include <memory>
#include <QNetworkProxy>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked QML plugin into this program; nothing else here refers to it, so the
// linker could drop it.
Q_IMPORT_QML_PLUGIN(KestrumPlugin)

class WebsiteIconFormTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
    void typedAddressAndReturnSetThePicture();
};

void WebsiteIconFormTest::typedAddressAndReturnSetThePicture()
{
    // Holds the time before the event's date of 1 May 2026, so the result does not depend on the
    // day the test runs. Reset at the end because the clock is shared.
    Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC));
    TempHome home;
    const std::unique_ptr<EventStore> store = home.makeStore();
    Event event = dateEvent(QStringLiteral("Launch"), utc(2026, 5, 1, 9));
    event.icon = QStringLiteral("🎉");
    store->setEvents({event});
    // Passes a bare pointer while `store` keeps ownership, so it is taken back below before the
    // store is destroyed.
    AppContext::setStore(store.get());
    store->navigate(Screen::form(FormMode::makeEdit(event)), false);

    TestHttpServer site;
    site.page("/", "<html><head><link rel=\"icon\" href=\"/wide.png\"></head></html>");
    site.route("/wide.png", {200, PictureFixtures::png(256, 128, Qt::blue), "image/png"});

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(340, 440);
    view.setSource(QUrl(QStringLiteral("qrc:/Kestrum/form/EventFormView.qml")));
    QVERIFY(view.rootObject());
    view.show();
    view.requestActivate();
    // Typed keys go to the focused item of an active window, so typing before this point could be
    // lost.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    // Looks the item up afresh on each call and gives null if there is none, so the checks also
    // hold for a section that is created or removed while the form is open.
    const auto child = [&view](const char* name) {
        return view.rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    };
    const auto click = [&view](QQuickItem* item) {
        QTest::mouseClick(
            &view, Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    auto* form = view.rootObject()->property("controller").value<EventFormController*>();
    QVERIFY(form);
    QCOMPARE(child("iconTextField")->property("text").toString(), QStringLiteral("🎉"));

    click(child("websiteButton"));
    QTRY_VERIFY(child("websiteSection") && child("websiteSection")->isVisible());
    // Fetched only once the section is visible, as it may not exist earlier.
    QQuickItem* field = child("urlField");
    click(field);
    QTRY_VERIFY(field->hasActiveFocus());
    // Types key by key through the window, as a person would, instead of setting the text. The
    // address is plain ASCII, so Latin-1 loses nothing.
    for (const char c : site.url().toString().toLatin1())
        QTest::keyClick(&view, c);
    QCOMPARE(field->property("text").toString(), site.url().toString());
    QTest::keyClick(&view, Qt::Key_Return);

    QTRY_VERIFY_WITH_TIMEOUT(form->hasImageData(), 25'000);
    QImage picture;
    QVERIFY(picture.loadFromData(*form->iconImageData(), "png"));
    // 256 x 128 fitted into 128 is scaled by one half: the proportions are kept, not stretched
    // into a square.
    QCOMPARE(picture.size(), QSize(128, 64));
    // The picture replaces the emoji the event started with.
    QCOMPARE(child("iconTextField")->property("text").toString(), QString());
    QVERIFY(child("removeImageButton")->isVisible());
    QCOMPARE(form->faviconError(), QString());
    QTRY_VERIFY(!child("websiteSection") || !child("websiteSection")->isVisible());
    QCOMPARE(form->faviconURLString(), QString());
    // value(0) gives an empty string if no request was seen, so the check fails instead of reading
    // past the list.
    QVERIFY(site.userAgents().value(0).startsWith("Kestrum/"));

    AppContext::setStore(nullptr);
    Clock::resetNow();
}

QTEST_MAIN(WebsiteIconFormTest)
#include "WebsiteIconFormTest.moc"
