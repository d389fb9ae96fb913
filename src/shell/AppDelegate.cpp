#include "AppDelegate.h"

#include "AppContext.h"
#include "AppIcon.h"
#include "DesktopMotionSetting.h"
#include "EventStore.h"
#include "FileDialogRunner.h"
#include "GlobalClickMonitor.h"
#include "PanelPlacement.h"
#include "PanelWindow.h"
#include "PopoverHost.h"
#include "ScreenSlide.h"
#include "UserPreferences.h"

#include <memory>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTextStream>

namespace {

// How often to look for a tray host while the panel shows as a window.
constexpr int kTrayPollMs = 2000;

} // namespace

AppDelegate::AppDelegate(QSettings* settings, const QString& homeDir, QObject* parent)
    : QObject(parent), m_popover(std::make_unique<PanelWindow>()),
      m_store(std::make_unique<EventStore>(settings, homeDir)), m_settings(settings),
      m_sizer(QSizeF(340, 440)), m_trace(!qEnvironmentVariableIsEmpty("KESTRUM_TRACE"))
{
    m_clock.start();
    // The app, not the command line, takes in the sync tools' conflict
    // copies and looks at the event file now and then.
    m_store->setKeepsInStep(true);
}

AppDelegate::~AppDelegate()
{
    PopoverHost::instance()->setHandler({});
    PanelDialogs::setRunner({});
    PopoverHost::instance()->setPanelShown(false);
    if (s_shared == this) {
        s_shared = nullptr;
    }
    // The view reads the store until it goes; close it first.
    m_popover->disconnect(this);
    m_popover.reset();
    AppContext::setStore(nullptr);
}

AppDelegate* AppDelegate::shared()
{
    return s_shared;
}

void AppDelegate::applicationDidFinishLaunching()
{
    s_shared = this;

    // The panel: its starting size as the preference says (not clamped),
    // then the root view on the one store.
    m_sizer.setContentSize(UserPreferences::mainPopoverSize(*m_settings));
    m_sizer.setFrameProvider([this] { return QRectF(mainScreenVisibleFrame()); });
    m_popover->setContentSize(m_sizer.contentSize().toSize());
    connect(&m_sizer, &PopoverSizer::contentSizeChanged, this, [this](QSizeF size) {
        m_popover->setContentSize(size.toSize());
        PopoverHost::instance()->setContentHeight(size.height());
    });
    PopoverHost::instance()->setContentHeight(m_sizer.contentSize().height());
    PopoverHost::instance()->setHandler(
        [this](double height, bool immediate) { animatePopoverHeight(height, immediate); });
    AppContext::setStore(m_store.get());
    installDialogRunner();
    trace("launch");

    // The desktop's animation switch, asked once; the answer arrives later
    // and KESTRUM_REDUCE_MOTION still overrides it.
    m_motionSetting = new DesktopMotionSetting(DesktopMotionSetting::sessionSources(), this);
    m_motionSetting->read([](bool reduce) { ScreenSlide::setDesktopReducesMotion(reduce); });

    configureMenuBarButton();
    configureDidCloseNotification();
    useTrayIfAvailable();
    // The icon comes first so the app shows up at once; the panel's view is
    // built on the next turn of the event loop, long before a person can
    // click, and at once if a click comes first anyway.
    QTimer::singleShot(0, this, &AppDelegate::ensureContent);
}

void AppDelegate::installDialogRunner()
{
    // The ordinary window of a desktop without a tray is the app itself:
    // hiding it would quit, so a dialog only holds it open.
    const QPointer<AppDelegate> self(this);
    FileDialogRunner::Panel panel;
    panel.hide = [self] {
        if (self && self->m_popover->mode() == PanelWindow::Mode::popover) {
            self->closePopover();
        }
    };
    panel.reopen = [self] {
        if (!self) {
            return;
        }
        if (self->m_popover->mode() == PanelWindow::Mode::popover) {
            if (self->m_statusItem) {
                self->showPopover();
            }
        } else {
            self->m_popover->raise();
            self->m_popover->requestActivate();
        }
    };
    panel.holdOpen = [self](bool held) {
        if (!self) {
            return;
        }
        self->m_popover->setHeldOpen(held);
        if (held) {
            self->removeClickMonitor();
        } else if (self->popoverShown() && self->m_popover->mode() == PanelWindow::Mode::popover) {
            self->addClickMonitor();
        }
    };
    PanelDialogs::setRunner(FileDialogRunner(std::move(panel)));
}

bool AppDelegate::ensureContent()
{
    if (m_popover->rootView()) {
        return true;
    }
    // The windows' icon, drawn at each size a window may show, is needed
    // before the first window shows and not before the tray icon.
    QApplication::setWindowIcon(AppIcon::windowIcon());
    if (!m_popover->loadContent()) {
        QCoreApplication::exit(1);
        return false;
    }
    trace("view-loaded");
    return true;
}

void AppDelegate::configureMenuBarButton()
{
    m_statusItem = new QSystemTrayIcon(this);
    // The compiled-in pixmaps show at once. The installed theme's icon, by
    // name so that a StatusNotifier host loads it at the size it wants,
    // replaces them on the next turn of the event loop: looking it up reads
    // the theme's whole index and loads every image plugin, which took longer
    // than all the rest before the icon.
    m_statusItem->setIcon(AppIcon::pixmaps());
    QTimer::singleShot(0, m_statusItem, [this] {
        if (const QIcon icon = AppIcon::themed(); !icon.name().isEmpty()) {
            m_statusItem->setIcon(icon);
        }
    });
    m_statusItem->setToolTip(QStringLiteral("Kestrum"));
    connect(m_statusItem, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Two quick clicks arrive as Trigger then DoubleClick; each is a
                // click on the icon and toggles the panel.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    trace("tray-trigger");
                    togglePopover();
                }
            });
    configureRightClickMenu();
}

void AppDelegate::configureRightClickMenu()
{
    m_menu = std::make_unique<QMenu>();
    m_menu->setTitle(QStringLiteral("Kestrum"));
    m_menu->addAction(QStringLiteral("Settings"), this, &AppDelegate::openSettings);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Quit Kestrum"), this, &AppDelegate::quitApp);
    // The menu never shows over the panel: opening it closes the panel first.
    connect(m_menu.get(), &QMenu::aboutToShow, this, [this] {
        trace("menu");
        closePopover();
    });
    m_statusItem->setContextMenu(m_menu.get());
}

void AppDelegate::configureDidCloseNotification()
{
    // The views hear of every opening and closing, whatever its cause.
    connect(m_popover.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        PopoverHost::instance()->setPanelShown(visible);
        // A network mount may have brought another computer's list unseen.
        if (visible) {
            m_store->checkFile();
        }
    });
    connect(m_popover.get(), &PanelWindow::closed, this, [this] {
        m_toggle.panelClosed(m_clock.elapsed());
        trace("closed");
        removeClickMonitor();
        if (m_popover->mode() == PanelWindow::Mode::window && !m_switchingMode) {
            // Without a tray the window is the app: closing it quits.
            quitApp();
        }
    });
}

void AppDelegate::useTrayIfAvailable()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayWatch.stop();
        if (m_popover->mode() == PanelWindow::Mode::window) {
            m_switchingMode = true;
            m_popover->setMode(PanelWindow::Mode::popover);
            m_switchingMode = false;
            QTextStream(stdout) << "Kestrum: a system tray appeared; the panel moves there."
                                << Qt::endl;
        }
        m_statusItem->show();
        trace("tray-shown");
        return;
    }
    if (m_popover->mode() != PanelWindow::Mode::window) {
        QTextStream(stdout) << "Kestrum: no system tray found; showing the panel as a window."
                            << Qt::endl;
        showAsWindow();
    }
    if (!m_trayWatch.isActive()) {
        m_trayWatch.setInterval(kTrayPollMs);
        connect(&m_trayWatch, &QTimer::timeout, this, &AppDelegate::useTrayIfAvailable,
                Qt::UniqueConnection);
        m_trayWatch.start();
    }
}

void AppDelegate::showAsWindow()
{
    if (!ensureContent()) {
        return;
    }
    m_switchingMode = true;
    m_popover->setMode(PanelWindow::Mode::window);
    m_switchingMode = false;
    m_popover->setContentSize(m_sizer.contentSize().toSize());
    m_popover->show();
    trace("window-shown");
}

bool AppDelegate::popoverShown() const
{
    return m_popover->isVisible();
}

void AppDelegate::togglePopover()
{
    if (!m_statusItem) {
        return;
    }
    if (m_toggle.toggle(popoverShown(), m_clock.elapsed()) == PanelToggle::Action::open) {
        showPopover();
        removeClickMonitor();
        addClickMonitor();
        return;
    }
    closePopover();
}

void AppDelegate::openPanel()
{
    if (m_popover->mode() == PanelWindow::Mode::window) {
        if (ensureContent()) {
            m_popover->show();
            m_popover->requestActivate();
        }
        return;
    }
    if (!popoverShown()) {
        showPopover();
        removeClickMonitor();
        addClickMonitor();
    }
}

void AppDelegate::openEvent(const QUuid& eventId)
{
    const QList<Event>& events = m_store->events();
    const auto event =
        std::find_if(events.begin(), events.end(), [&](const Event& e) { return e.id == eventId; });
    if (event == events.end()) {
        openPanel();
        return;
    }
    m_store->navigate(Screen::detail(*event), false);
    openPanel();
}

void AppDelegate::openSettings()
{
    m_store->navigate(Screen::settings(), true);
    if (m_statusItem && m_popover->mode() == PanelWindow::Mode::popover) {
        showPopover();
        removeClickMonitor();
        addClickMonitor();
    } else if (m_popover->mode() == PanelWindow::Mode::window && ensureContent()) {
        m_popover->show();
        m_popover->requestActivate();
    }
}

void AppDelegate::quitApp()
{
    QCoreApplication::quit();
}

void AppDelegate::closePopover()
{
    if (m_popover->mode() == PanelWindow::Mode::popover) {
        m_popover->close();
    }
}

void AppDelegate::showPopover()
{
    if (!ensureContent()) {
        return;
    }
    if (m_trace) {
        auto frame = std::make_shared<QMetaObject::Connection>();
        *frame = connect(m_popover.get(), &QQuickWindow::frameSwapped, this, [this, frame] {
            trace("frame");
            disconnect(*frame);
        });
    }
    m_popover->showBelow(statusItemAnchor());
    trace("shown");
}

void AppDelegate::addClickMonitor()
{
    if (!m_clickMonitor) {
        m_clickMonitor = new GlobalClickMonitor(this);
        connect(m_clickMonitor, &GlobalClickMonitor::pressed, this, &AppDelegate::onGlobalPress);
    }
    m_clickMonitor->start();
}

void AppDelegate::removeClickMonitor()
{
    if (m_clickMonitor) {
        m_clickMonitor->stop();
    }
}

void AppDelegate::onGlobalPress()
{
    if (!popoverShown() || m_popover->mode() != PanelWindow::Mode::popover) {
        return;
    }
    // Presses inside the panel are the panel's own; a press on the icon is
    // the icon's click, which toggles the panel by itself.
    const QPoint at = QCursor::pos();
    if (m_popover->frameGeometry().contains(at) || statusItemAnchor().contains(at)) {
        return;
    }
    trace("outside-press");
    closePopover();
}

QRect AppDelegate::statusItemAnchor() const
{
    const QRect icon = m_statusItem ? m_statusItem->geometry() : QRect();
    if (icon.isValid() && !icon.isEmpty()) {
        return icon;
    }
    // No geometry (StatusNotifier hosts, Wayland): the pointer or the corner.
    const bool pointerKnown = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    QScreen* screen = QGuiApplication::primaryScreen();
    return PanelPlacement::anchorWithoutIcon(pointerKnown ? std::optional(QCursor::pos())
                                                          : std::nullopt,
                                             screen ? screen->availableGeometry() : QRect());
}

QRectF AppDelegate::mainScreenVisibleFrame() const
{
    const QRect icon = m_statusItem ? m_statusItem->geometry() : QRect();
    QScreen* screen = icon.isValid() ? QGuiApplication::screenAt(icon.center()) : nullptr;
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return QRectF(0, 0, 1440, 900);
    }
    return QRectF(screen->availableGeometry());
}

QSizeF AppDelegate::clampedMainPopoverSize(QSizeF size) const
{
    return m_sizer.clampedMainPopoverSize(size);
}

void AppDelegate::animatePopoverHeight(double height, bool immediate)
{
    m_sizer.animatePopoverHeight(height, immediate);
}

void AppDelegate::trace(const char* what) const
{
    if (m_trace) {
        // Monotonic milliseconds, the clock test scripts read too.
        QElapsedTimer now;
        now.start();
        QTextStream(stderr) << "kestrum-trace " << now.msecsSinceReference() << ' ' << what
                            << Qt::endl;
    }
}
