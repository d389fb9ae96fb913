/*
 * Keeps the detail screen's texts in step with the store and the clock. Changed events and the
 * minute timer lead straight to refresh(), a changed screen reaches it through followScreen().
 * refresh() looks the event up again, builds the texts as locals and replaces the members only if
 * something differs, with one changed() for them all. The payload from the screen is only the
 * search key; what is shown comes from the store's list.
 */
#include "EventDetailController.h"

#include "AbbreviatedDate.h"
#include "AppContext.h"
#include "DateCalculator.h"
#include "DetailBadge.h"
#include "EventIconProvider.h"
#include "EventStore.h"
#include "RemindAtSetting.h"
#include "ReminderDigest.h"
#include "Strings.h"

#include <QSettings>

namespace {

// The badge counts whole days at the least, so a minute is soon enough to
// notice that midnight has passed while the screen stays open.
constexpr int kTickMs = 60 * 1000;

} // namespace

EventDetailController::EventDetailController(QObject* parent)
    : EventDetailController(AppContext::store(), parent)
{
}

EventDetailController::EventDetailController(EventStore* store, QObject* parent)
    : QObject(parent), m_store(store)
{
    if (m_store) {
        connect(m_store, &EventStore::eventsChanged, this, &EventDetailController::refresh);
        connect(m_store, &EventStore::screenChanged, this, &EventDetailController::followScreen);
    }
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &EventDetailController::refresh);
    m_tick.start();
    // Fills the payload and texts during construction, without waiting for a first signal. With a
    // null store the texts just stay empty.
    followScreen();
}

QString EventDetailController::title() const
{
    return Strings::text("event_details");
}

QString EventDetailController::badgeAccessibleName() const
{
    return Strings::text("days_remaining");
}

void EventDetailController::followScreen()
{
    // The form opened from here changes the screen too; keep the event we
    // came with so that coming back shows it again.
    if (m_store && m_store->screen().kind() == Screen::Kind::detail) {
        m_payload = m_store->screen().event();
    }
    refresh();
}

void EventDetailController::refresh()
{
    std::optional<Event> found;
    if (m_store && m_payload) {
        const QList<Event>& events = m_store->events();
        const auto equal = std::find(events.cbegin(), events.cend(), *m_payload);
        if (equal != events.cend()) {
            found = *equal;
        } else {
            // After an edit the stored event no longer equals the payload, but its id still leads
            // to it. If this fails too, as for a deleted event, found stays empty and so do the
            // texts.
            const auto sameId =
                std::find_if(events.cbegin(), events.cend(),
                             [this](const Event& e) { return e.id == m_payload->id; });
            if (sameId != events.cend()) {
                found = *sameId;
            }
        }
    }

    QString name, dateText, badgeText, reminderText, icon, imageKey;
    if (found) {
        const QDateTime next = found->nextOccurrence();
        name = found->name;
        dateText = AbbreviatedDate::format(next);
        badgeText = DetailBadge::text(found->unit, DateCalculator::remaining(next, found->unit));
        icon = found->icon.value_or(QString());
        imageKey = EventIconProvider::key(*found);
        reminderText =
            ReminderDigest::settingText(found->reminder, RemindAtSetting::read(QSettings()));
    }
    const bool same = found == m_event && name == m_name && dateText == m_dateText &&
                      badgeText == m_badgeText && reminderText == m_reminderText &&
                      icon == m_icon && imageKey == m_imageKey;
    // Without this check each tick would make the view read all its bindings again.
    if (same) {
        return;
    }
    m_event = std::move(found);
    m_name = name;
    m_dateText = dateText;
    m_badgeText = badgeText;
    m_reminderText = reminderText;
    m_icon = icon;
    m_imageKey = imageKey;
    emit changed();
}

void EventDetailController::back()
{
    if (m_store) {
        m_store->navigateBack();
    }
}

void EventDetailController::duplicate()
{
    if (m_store && m_event) {
        // A copy, because an eventsChanged signal during clone() would run refresh(), which may
        // replace m_event while the call still uses it.
        const Event original = *m_event;
        m_store->clone(original);
        m_store->navigateToRoot();
    }
}

void EventDetailController::edit()
{
    if (m_store && m_event) {
        // Passes the event as last found in the list, not the payload, which may hold values from
        // before an edit.
        m_store->navigate(Screen::form(FormMode::makeEdit(*m_event)), false);
    }
}
