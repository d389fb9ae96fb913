/*
 * Mirrors the store's current screen for QML and turns the views' moves into calls on the store. A
 * move never touches the local copy: the store changes first, its signal brings the new screen
 * back here, and only then do the views hear of it. The getters read that copy and give an empty
 * value when the screen is of another kind. Without a store the object stays on the list and moves
 * do nothing.
 */
#include "Navigation.h"

#include "AppContext.h"
#include "EventStore.h"
#include "PopoverHost.h"
#include "Strings.h"

#include <QUuid>

Navigation::Navigation(EventStore* store, QObject* parent) : QObject(parent), m_store(store)
{
    if (!m_store) {
        return;
    }
    // Taken over before connecting, so the first reads already show the store's screen and no
    // change signal is needed for it.
    m_screen = m_store->screen();
    connect(m_store, &EventStore::screenChanged, this, &Navigation::onStoreScreenChanged);
    connect(m_store, &EventStore::navigatedFromLeftChanged, this,
            &Navigation::navigatedFromLeftChanged);
    connect(m_store, &EventStore::eventsChanged, this, &Navigation::updateDetailEventExists);
    // The store may already be on a detail screen, and no signal would announce that.
    updateDetailEventExists();
}

Navigation* Navigation::create(QQmlEngine*, QJSEngine*)
{
    return new Navigation(AppContext::store());
}

std::optional<double> Navigation::screenHeight(Screen::Kind kind)
{
    switch (kind) {
    case Screen::Kind::detail:
        return 230;
    case Screen::Kind::form:
        return 340;
    case Screen::Kind::progressDetail:
        return 280;
    case Screen::Kind::progressEdit:
        return 300;
    case Screen::Kind::settings:
    case Screen::Kind::timeProgress:
    case Screen::Kind::list:
        // These screens ask for the height of their own content.
        return std::nullopt;
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new kind is left out above.
    return std::nullopt;
}

QString Navigation::headerTitleKey(const Screen& screen)
{
    switch (screen.kind()) {
    case Screen::Kind::detail:
    case Screen::Kind::progressDetail:
        return QStringLiteral("event_details");
    case Screen::Kind::form:
        return screen.formMode().kind() == FormMode::Kind::edit ? QStringLiteral("edit_date")
                                                                : QStringLiteral("new_date");
    case Screen::Kind::settings:
        return QStringLiteral("settings_title");
    case Screen::Kind::timeProgress:
        return QStringLiteral("time_progress");
    case Screen::Kind::progressEdit:
    case Screen::Kind::list:
        return {};
    }
    return {};
}

Navigation::Kind Navigation::kind() const
{
    // A plain cast by number: reordering either enum without the other would report the wrong
    // screen.
    return Kind(int(m_screen.kind()));
}

QString Navigation::detailEventId() const
{
    return m_screen.kind() == Screen::Kind::detail ? m_screen.event().idText() : QString();
}

QString Navigation::formModeId() const
{
    return m_screen.kind() == Screen::Kind::form ? m_screen.formMode().id() : QString();
}

bool Navigation::formIsEdit() const
{
    return m_screen.kind() == Screen::Kind::form &&
           m_screen.formMode().kind() == FormMode::Kind::edit;
}

QString Navigation::formEventType() const
{
    return m_screen.kind() == Screen::Kind::form ? rawValue(m_screen.formMode().type()) : QString();
}

QString Navigation::period() const
{
    const bool hasPeriod = m_screen.kind() == Screen::Kind::progressDetail ||
                           m_screen.kind() == Screen::Kind::progressEdit;
    return hasPeriod ? rawValue(m_screen.period()) : QString();
}

bool Navigation::navigatedFromLeft() const
{
    return m_store && m_store->navigatedFromLeft();
}

QString Navigation::headerTitle() const
{
    // The bytes stay in a local because the string view below only points into them. Screens
    // without a title key, such as the list, get an empty title.
    const QByteArray key = headerTitleKey(m_screen).toUtf8();
    return key.isEmpty() ? QString()
                         : Strings::text(std::string_view(key.constData(), size_t(key.size())));
}

void Navigation::back()
{
    if (m_store) {
        m_store->navigateBack();
    }
}

bool Navigation::escape()
{
    // False also without a store, so the key is not swallowed when there is nowhere to go.
    if (!m_store || m_store->screen().kind() == Screen::Kind::list) {
        return false;
    }
    m_store->navigateBack();
    return true;
}

void Navigation::toRoot()
{
    if (m_store) {
        m_store->navigateToRoot();
    }
}

void Navigation::openSettings()
{
    if (m_store) {
        m_store->navigate(Screen::settings(), true);
    }
}

void Navigation::openTimeProgress()
{
    if (m_store) {
        m_store->navigate(Screen::timeProgress(), false);
    }
}

void Navigation::newEvent()
{
    if (m_store) {
        m_store->navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
    }
}

void Navigation::showList(bool fromLeft)
{
    if (m_store) {
        m_store->navigate(Screen::list(), fromLeft);
    }
}

void Navigation::openDetail(const QString& eventId)
{
    // A match also proves that m_store is set, since the search returns null without a store. An
    // unknown id makes no move.
    if (const Event* event = findEvent(eventId)) {
        m_store->navigate(Screen::detail(*event), false);
    }
}

void Navigation::editEvent(const QString& eventId)
{
    if (const Event* event = findEvent(eventId)) {
        m_store->navigate(Screen::form(FormMode::makeEdit(*event)), false);
    }
}

void Navigation::openProgressDetail(const QString& period)
{
    if (!m_store) {
        return;
    }
    // A text that is no known period leaves the screen as it is.
    if (const auto value = fromRawValue<TimeProgressPeriod>(period)) {
        m_store->navigate(Screen::progressDetail(*value), false);
    }
}

void Navigation::requestScreenHeight() const
{
    // A detail screen asks for 230; the list, settings and time progress have no fixed height, so
    // the panel is not called for them.
    if (const auto height = screenHeight(m_screen.kind())) {
        PopoverHost::instance()->animatePopoverHeight(*height, false);
    }
}

void Navigation::onStoreScreenChanged()
{
    const Screen& screen = m_store->screen();
    // Equal screens can still carry different payloads, so the copy is refreshed without a signal.
    if (screen == m_screen) {
        m_screen = screen; // keep the newest payload, but it is no change
        return;
    }
    m_screen = screen;
    // Runs after the copy is replaced, because it reads the new screen, and before screenChanged,
    // so handlers of that signal find the flag already up to date.
    updateDetailEventExists();
    emit screenChanged();
}

void Navigation::updateDetailEventExists()
{
    // Runs on each change of the events as well as of the screen: deleting the shown event turns
    // the flag false while the detail screen stays. On other screens it is false.
    const bool exists = m_screen.kind() == Screen::Kind::detail && findEvent(detailEventId());
    if (exists != m_detailEventExists) {
        m_detailEventExists = exists;
        emit detailEventExistsChanged();
    }
}

// Returns the first event with this id. The pointer leads to the element itself, so use it at once
// and do not keep it across a change of the events.
const Event* Navigation::findEvent(const QString& eventId) const
{
    if (!m_store) {
        return nullptr;
    }
    const QUuid id(eventId);
    // Text that does not parse gives a null id; stopping here keeps it from matching an event
    // whose own id is null.
    if (id.isNull()) {
        return nullptr;
    }
    for (const Event& event : m_store->events()) {
        if (event.id == id) {
            return &event;
        }
    }
    return nullptr;
}
