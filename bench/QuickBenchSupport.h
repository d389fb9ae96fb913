#pragma once

#include <algorithm>
#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QQuickWindow>
#include <QTimer>

// What the view benchmarks share: the offscreen platform and software
// renderer the app itself uses, waiting for a window's first frame, and the
// median of a few runs.
namespace QuickBench {

// Before the QGuiApplication: offscreen unless a platform was chosen, and
// the software renderer unless QT_QUICK_BACKEND says otherwise.
inline void chooseOffscreenSoftware()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

// Whether `window` drew a frame within ten seconds.
inline bool waitForFrame(QQuickWindow* window)
{
    QEventLoop loop;
    bool swapped = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return swapped;
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace QuickBench
