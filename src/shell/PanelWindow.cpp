#include "PanelWindow.h"

#include "Compositor.h"
#include "PanelPlacement.h"
#include "SystemSymbols.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTextStream>

namespace {

constexpr Qt::WindowFlags kPopoverFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
constexpr Qt::WindowFlags kWindowFlags = Qt::Window;

} // namespace

PanelWindow::PanelWindow(QWindow* parent) : QQuickWindow(parent)
{
    setTitle(QStringLiteral("Kestrum"));
    setFlags(kPopoverFlags);
    if (Compositor::isActive()) {
        QSurfaceFormat surface = format();
        surface.setAlphaBufferSize(8);
        setFormat(surface);
        setColor(Qt::transparent);
    } else {
        setColor(QColor::fromRgbF(0.1f, 0.04f, 0.18f));
    }
    connect(this, &QWindow::activeChanged, this, [this] {
        // The popover closes itself when the focus goes elsewhere, as a
        // transient panel does; the ordinary window stays.
        if (m_mode == Mode::popover && !m_heldOpen && !isActive() && isVisible()) {
            close();
        }
    });
    connect(this, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            emit closed();
        }
    });
}

PanelWindow::~PanelWindow()
{
    // Destroying the window hides it; that is no close anyone should hear of.
    disconnect();
    delete m_root;
    delete m_engine;
}

bool PanelWindow::loadContent()
{
    SystemSymbols::preferTrueTypeFile();
    m_engine = new QQmlEngine();
    // Qt 6.4 keeps the module's qmldir at qrc:/Kestrum/ but does not look
    // there by itself; without it only the files beside ContentView resolve.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:/Kestrum/chrome/ContentView.qml")));
    QObject* object = component.create();
    m_root = qobject_cast<QQuickItem*>(object);
    if (!m_root) {
        QTextStream(stderr) << "Kestrum: the panel's view did not load: " << component.errorString()
                            << Qt::endl;
        delete object;
        return false;
    }
    m_root->setParentItem(contentItem());
    layoutRoot();
    // The first frame builds the scene graph's nodes and draws each glyph
    // into the glyph cache. The software renderer draws a hidden window too:
    // done now, that work no longer lies between a click and the panel.
    if (rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        (void)grabWindow();
    }
    return true;
}

void PanelWindow::setMode(Mode mode)
{
    if (m_mode == mode) {
        return;
    }
    const bool wasVisible = isVisible();
    if (wasVisible) {
        hide();
    }
    m_mode = mode;
    setFlags(mode == Mode::popover ? kPopoverFlags : kWindowFlags);
}

void PanelWindow::setContentSize(QSize size)
{
    if (m_mode == Mode::window) {
        resize(size);
        return;
    }
    if (size != this->size()) {
        resize(size);
        if (isVisible()) {
            place();
        }
    }
}

void PanelWindow::showBelow(QRect anchor)
{
    m_anchor = anchor;
    m_hasAnchor = true;
    place();
    show();
    raise();
    requestActivate();
}

void PanelWindow::close()
{
    if (isVisible()) {
        hide();
    }
}

bool PanelWindow::event(QEvent* event)
{
    // The window manager's close button of the fallback window hides it like any close.
    if (event->type() == QEvent::Close) {
        event->ignore();
        close();
        return true;
    }
    return QQuickWindow::event(event);
}

void PanelWindow::resizeEvent(QResizeEvent* event)
{
    QQuickWindow::resizeEvent(event);
    layoutRoot();
}

void PanelWindow::keyPressEvent(QKeyEvent* event)
{
    QQuickWindow::keyPressEvent(event);
    // Escape dismisses a transient panel, unless a view used the key itself.
    if (!event->isAccepted() && event->key() == Qt::Key_Escape && m_mode == Mode::popover) {
        event->accept();
        close();
    }
}

void PanelWindow::layoutRoot()
{
    if (!m_root) {
        return;
    }
    m_root->setHeight(height());
    m_root->setX((width() - m_root->width()) / 2);
    m_root->setY(0);
}

void PanelWindow::place()
{
    if (!m_hasAnchor || m_mode != Mode::popover) {
        return;
    }
    const QPoint hang = m_anchor.isValid() ? m_anchor.center() : m_anchor.topLeft();
    QScreen* screen = QGuiApplication::screenAt(hang);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return;
    }
    setScreen(screen);
    setPosition(PanelPlacement::topLeft(m_anchor, size(), screen->availableGeometry()));
}
