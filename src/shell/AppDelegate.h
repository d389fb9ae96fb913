#pragma once

#include "PanelToggle.h"
#include "PopoverSizer.h"

#include <memory>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QUuid>

class DesktopMotionSetting;
class EventStore;
class GlobalClickMonitor;
class PanelWindow;
class QMenu;
class QSettings;
class QSystemTrayIcon;

// The application shell: owns the one store and the panel, puts the calendar
// icon in the tray (left click toggles the panel, right click offers
// "Settings" and "Quit Kestrum"), closes the panel on clicks elsewhere and
// sizes it. Without a tray the panel is shown as an ordinary window until a
// tray appears.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // How long after the panel closed a click on the icon still counts as the
    // click that closed it. XEmbed trays (trayer, measured) deliver the click
    // while the panel is still open, so they need none; StatusNotifier hosts
    // that take the focus on press send the activation on release, over
    // D-Bus, a click's length later: measured under xfce4-panel, 156 ms
    // after the close for a press held 150 ms (more under load). 400 ms
    // covers a slow but ordinary click held over a third of a second; the
    // price is that a click on the icon within 0.4 s of closing the panel
    // elsewhere is not taken as a wish to reopen it.
    static constexpr qint64 kToggleWindowMs = 400;

    // `settings` holds the preferences; `homeDir` stands for the home folder.
    AppDelegate(QSettings* settings, const QString& homeDir, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The delegate, once the app has finished launching.
    [[nodiscard]] static AppDelegate* shared();

    // The start-up sequence: panel size, tray icon and menu, then (on the
    // next event-loop turn) the panel's root view.
    void applicationDidFinishLaunching();

    void togglePopover();
    // Shows the panel (or the window, without a tray) if it is not showing:
    // what a second start of the app asks for.
    void openPanel();
    // The watch for clicks outside the panel while it is open (see GlobalClickMonitor).
    void addClickMonitor();
    void removeClickMonitor();
    void openSettings();
    // Shows the panel on the detail of the event with this id, if it exists
    // (a reminder's notification asks for it).
    void openEvent(const QUuid& eventId);
    void quitApp();
    void closePopover();

    [[nodiscard]] QRectF mainScreenVisibleFrame() const;
    [[nodiscard]] QSizeF clampedMainPopoverSize(QSizeF size) const;
    void animatePopoverHeight(double height, bool immediate);

    [[nodiscard]] EventStore* store() const { return m_store.get(); }
    [[nodiscard]] PanelWindow* popover() const { return m_popover.get(); }
    [[nodiscard]] QSystemTrayIcon* statusItem() const { return m_statusItem; }
    [[nodiscard]] bool popoverShown() const;

private:
    void configureMenuBarButton();
    void configureRightClickMenu();
    void configureDidCloseNotification();
    void useTrayIfAvailable();
    // Lets the screens' file dialogs hide the panel or hold it open.
    void installDialogRunner();
    void showPopover();
    // Builds the panel's view if it is not built yet; false if it cannot be.
    bool ensureContent();
    void onGlobalPress();
    void showAsWindow();
    [[nodiscard]] QRect statusItemAnchor() const;
    void trace(const char* what) const;

    std::unique_ptr<PanelWindow> m_popover;
    std::unique_ptr<EventStore> m_store;
    QSettings* m_settings;
    PopoverSizer m_sizer;
    PanelToggle m_toggle{kToggleWindowMs};
    QElapsedTimer m_clock;
    QSystemTrayIcon* m_statusItem = nullptr;
    std::unique_ptr<QMenu> m_menu;
    GlobalClickMonitor* m_clickMonitor = nullptr;
    DesktopMotionSetting* m_motionSetting = nullptr;
    QTimer m_trayWatch;
    bool m_switchingMode = false;
    bool m_trace = false;

    static inline QPointer<AppDelegate> s_shared;
};
