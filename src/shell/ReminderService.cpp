/*
 * Turns due reminders into desktop notifications through check(), which the timer, event changes,
 * zone changes and a new notification service trigger. start() loads the saved state first; until
 * then check() does nothing. A check re-arms the single-shot timer, runs a round over the store's
 * events and shows the result only when the round reports no save error. Two hashes link
 * notification ids and events, so a later reminder can replace an earlier one and an action can
 * open its event.
 */
#include "ReminderService.h"

#include "Clock.h"
#include "ClockEvents.h"
#include "DesktopNotifications.h"
#include "EventIconProvider.h"
#include "EventStore.h"
#include "RemindAtSetting.h"
#include "ReminderRound.h"
#include "ReminderStatus.h"
#include "Strings.h"

#include <cstdio>
#include <QDBusConnection>

ReminderService::ReminderService(EventStore* store, QSettings* settings, const QString& statePath,
                                 DesktopNotifications* notifications, QObject* parent)
    : QObject(parent), m_store(store), m_settings(settings), m_notifications(notifications),
      m_state(statePath)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ReminderService::check);
    connect(m_store, &EventStore::eventsChanged, this, &ReminderService::check);
    connect(ClockEvents::instance(), &ClockEvents::zoneOrLocaleChanged, this,
            &ReminderService::check);
    connect(m_notifications, &DesktopNotifications::serviceAppeared, this, &ReminderService::check);
    connect(m_notifications, &DesktopNotifications::actionInvoked, this,
            &ReminderService::onAction);
    watchSleep();
}

void ReminderService::start()
{
    const qint64 now = Clock::nowMSecs();
    if (m_state.load(ReminderSchedule::wallStamp(now)) == ReminderState::Loaded::damaged) {
        std::fprintf(stderr, "Reminders: the state file was damaged and is kept as %s.damaged\n",
                     qPrintable(m_state.path()));
    }
    if (!m_state.lastCheckedWall()) {
        // A first start covers what falls due from now on, also when no
        // notification service is there yet to record the first check.
        m_state.setLastCheckedWall(ReminderSchedule::wallStamp(now));
    }
    m_started = true;
    check();
}

void ReminderService::check()
{
    // The constructor has already connected the signals, so one may arrive before start() has
    // loaded the state. m_store becomes null when the store is destroyed.
    if (!m_started || !m_store) {
        return;
    }
    const qint64 now = Clock::nowMSecs();
    // Armed before the early returns below, so a missing service or a failed save is tried again
    // without waiting for another signal.
    m_timer.start(int(waitAfter(now)));
    if (!m_notifications->available()) {
        if (!m_saidNoService) {
            std::fputs("Reminders: no notification service on the session bus; reminders wait "
                       "until one appears\n",
                       stderr);
            m_saidNoService = true;
        }
        return;
    }
    // Reset here so that a service that disappears later is reported once more.
    m_saidNoService = false;
    const auto outcome =
        ReminderRound::run(m_state, m_store->events(), RemindAtSetting::read(*m_settings), now);
    if (!outcome.saveError.isEmpty()) {
        // Unrecorded, a reminder would come again at every check: it waits.
        if (!m_saidSaveFailure) {
            std::fprintf(stderr, "Failed to save reminders: %s\n", qPrintable(outcome.saveError));
            m_saidSaveFailure = true;
        }
        ReminderStatus::instance().setProblem(
            Strings::format("reminders_save_failed", {outcome.saveError}));
        return;
    }
    m_saidSaveFailure = false;
    // A round without a save error clears the problem an earlier one reported.
    ReminderStatus::instance().setProblem({});
    for (const ReminderNotification& shown : outcome.notifications) {
        DesktopNotifications::Message message;
        message.summary = shown.summary;
        message.body = shown.body;
        message.openLabel = Strings::text("open");
        if (shown.image) {
            message.image = EventIconProvider::decode(*shown.image, QSize(128, 128));
        }
        // value() gives 0 for an event that has no notification recorded yet.
        message.replaces = m_shownFor.value(shown.eventId);
        const quint32 id = m_notifications->notify(message);
        // An id of 0 is not recorded, so the event keeps its earlier notification as the one to
        // replace. Older ids stay in m_eventOf and still lead to their event.
        if (id != 0) {
            m_eventOf.insert(id, shown.eventId);
            m_shownFor.insert(shown.eventId, id);
        }
    }
}

qint64 ReminderService::waitAfter(qint64 now) const
{
    // With no store there are no events to look at, so the longest wait applies.
    if (!m_store) {
        return ReminderSchedule::kLongestWaitMs;
    }
    return ReminderSchedule::waitAfter(m_store->events(), RemindAtSetting::read(*m_settings), now);
}

void ReminderService::onAction(quint32 id, const QString& action)
{
    Q_UNUSED(action); // "default" and any label: both open the event
    // An id that check() did not record belongs to no known event and is ignored.
    const auto it = m_eventOf.constFind(id);
    if (it == m_eventOf.constEnd()) {
        return;
    }
    emit openEventRequested(it.value());
}

void ReminderService::watchSleep()
{
    // logind says when the computer goes to sleep and wakes up; where there
    // is no system bus or no logind, the one-minute timer catches up.
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
}

void ReminderService::onPrepareForSleep(bool sleeping)
{
    if (!sleeping) {
        check();
    }
}
