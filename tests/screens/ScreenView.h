#pragma once

#include <memory>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

// One of the panel's screens in an offscreen view, as the view tests use it:
// loaded from the module's resources at a given size and shown; items found
// by object name through the visual tree, where a repeater's rows are (they
// are not QObject children of the view); clicks at an item's centre.
namespace ScreenView {

// Makes `view` show qrc:/Kestrum/<file> at `size` and waits until it is
// exposed. Returns the load error, or nothing.
[[nodiscard]] inline QString open(std::unique_ptr<QQuickView>& view, const QString& file,
                                  QSize size)
{
    view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->resize(size);
    view->setSource(QUrl(QStringLiteral("qrc:/Kestrum/") + file));
    if (view->status() != QQuickView::Ready) {
        return view->errors().isEmpty() ? QStringLiteral("%1 did not load").arg(file)
                                        : view->errors().first().toString();
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) {
        return QStringLiteral("%1 was never shown").arg(file);
    }
    return {};
}

inline QQuickItem* find(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = find(child, name)) {
            return found;
        }
    }
    return nullptr;
}

inline QPoint centreOf(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

inline void click(QQuickWindow* window, const QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
}

} // namespace ScreenView
