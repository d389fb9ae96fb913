// The floor for the shell benchmark: the least a Qt Quick tray app can do with
// the libraries Kestrum uses. A tray icon; a left click shows a 340 x 440
// frameless tool window with one QML rectangle. It prints the same trace lines
// as Kestrum with KESTRUM_TRACE set.

#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSystemTrayIcon>
#include <QTextStream>

namespace {

void trace(const char* what)
{
    QElapsedTimer now;
    now.start();
    QTextStream(stderr) << "kestrum-trace " << now.msecsSinceReference() << ' ' << what << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The same names as Kestrum, so the benchmark finds its windows the same way.
    QApplication::setApplicationName(QStringLiteral("Kestrum"));

    QQuickWindow window;
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    window.setTitle(QStringLiteral("Kestrum"));
    window.resize(340, 440);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nRectangle { width: 340; height: 440; color: '#1a0a2e' }",
                      QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    root->setParentItem(window.contentItem());

    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkGray);
    QSystemTrayIcon tray{QIcon(pixmap)};
    QObject::connect(&tray, &QSystemTrayIcon::activated, &window,
                     [&window, &tray](QSystemTrayIcon::ActivationReason reason) {
                         if (reason != QSystemTrayIcon::Trigger) {
                             return;
                         }
                         trace("tray-trigger");
                         if (window.isVisible()) {
                             window.hide();
                             return;
                         }
                         auto frame = std::make_shared<QMetaObject::Connection>();
                         *frame = QObject::connect(&window, &QQuickWindow::frameSwapped, &window,
                                                   [frame] {
                                                       trace("frame");
                                                       QObject::disconnect(*frame);
                                                   });
                         window.setPosition(tray.geometry().bottomLeft() - QPoint(300, -4));
                         window.show();
                         window.requestActivate();
                     });
    tray.show();
    trace("tray-shown");
    const int result = QApplication::exec();
    delete root;
    return result;
}
