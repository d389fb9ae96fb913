/*
 * Stands between the list's views and the model, the store and the panel: views pass row keys,
 * which are looked up in the model at each call and turned into store calls, and signals from the
 * three come back as property changes. Refreshing rests on one notion of being on screen, an
 * active list in an open panel; the schedule is started only then. Opening, activation, a day turn
 * and a zone change lead to a full refresh, which also restarts the schedule. The store pointer
 * can be null, in which case the actions that need it do nothing.
 */
#include "EventListController.h"

#include "AppContext.h"
#include "ClockEvents.h"
#include "EventListModel.h"
#include "EventStore.h"
#include "ListLayout.h"
#include "ListRefreshSchedule.h"
#include "PopoverHost.h"
#include "ListRowText.h"

#include <algorithm>
#include <cmath>

EventListController::EventListController(QObject* parent)
    : EventListController(AppContext::store(), parent)
{
}

// The model and the schedule are children of this object and go with it. m_store is a QPointer: it
// turns null when the store is destroyed, which is why the methods test it each time.
EventListController::EventListController(EventStore* store, QObject* parent)
    : QObject(parent), m_store(store), m_model(new EventListModel(store, this)),
      m_schedule(new ListRefreshSchedule(this))
{
    connect(m_schedule, &ListRefreshSchedule::dayTurned, this, &EventListController::refreshNow);
    // The minute tick renews only the progress values, not the whole model, and then starts the
    // schedule again.
    connect(m_schedule, &ListRefreshSchedule::minutePassed, this, [this] {
        m_model->refreshProgress();
        scheduleRefreshes();
    });
    connect(ClockEvents::instance(), &ClockEvents::zoneOrLocaleChanged, this,
            &EventListController::onZoneOrLocaleChanged);
    connect(PopoverHost::instance(), &PopoverHost::panelShownChanged, this, [this] {
        if (isOnScreen()) {
            refreshNow(); // an opening shows the values of this moment
        } else {
            m_schedule->stop();
        }
    });
    // Dragging and the no-results notice both depend on the search text, so their properties are
    // announced along with it.
    connect(m_model, &EventListModel::searchTextChanged, this, [this] {
        emit searchTextChanged();
        emit dragEnabledChanged();
        emit resultsChanged();
    });
    connect(m_model, &EventListModel::allItemsChanged, this, &EventListController::onItemsChanged);
    connect(m_model, &EventListModel::countChanged, this, &EventListController::resultsChanged);
    if (m_store) {
        connect(m_store, &EventStore::sortOrderChanged, this, [this] {
            // A new order invalidates any drag in progress.
            setDraggingItemID({});
            setDropTargetID({});
            emit sortOrderChanged();
            emit dragEnabledChanged();
        });
    }
    // The rows present now count as known, so a first change that keeps their number asks for no
    // new height.
    m_lastItemCount = m_model->allItems().size();
}

EventListController::~EventListController() = default;

QString EventListController::searchText() const
{
    return m_model->searchText();
}

void EventListController::setSearchText(const QString& text)
{
    m_model->setSearchText(text);
}

// The enum's value goes out here, while setSortOrder() takes an index into kAllSortOrders, the
// order sortOrderNames() follows. The three agree only while that array lists the values from 0
// upward without gaps.
int EventListController::sortOrder() const
{
    return m_store ? int(m_store->sortOrder()) : 0;
}

QStringList EventListController::sortOrderNames() const
{
    QStringList names;
    for (SortOrder order : kAllSortOrders) {
        names.append(displayName(order));
    }
    return names;
}

// Counts allItems(), not the rows behind count(), which can be none while allItems() still has
// some; the search bar thus does not depend on what a search finds.
int EventListController::eventCount() const
{
    const auto& items = m_model->allItems();
    return int(std::count_if(items.cbegin(), items.cend(), [](const ListItem& item) {
        return item.kind() == ListItem::Kind::event;
    }));
}

bool EventListController::showsEmptyState() const
{
    return m_model->allItems().isEmpty();
}

bool EventListController::searchBarShown() const
{
    return eventCount() >= 4;
}

bool EventListController::showsNoResults() const
{
    // An empty list has its own placeholder, so the two are never shown together.
    if (showsEmptyState()) {
        return false;
    }
    // Only progress rows left over from a search, and no event to find at
    // all: say so rather than pretend the rows were the answer.
    return m_model->count() == 0 || (!m_model->searchText().isEmpty() && eventCount() == 0);
}

// Rests on two values that change apart, hence dragEnabledChanged goes out for a new sort order as
// well as for new search text.
bool EventListController::isDragEnabled() const
{
    return m_store && m_store->sortOrder() == SortOrder::manual && m_model->searchText().isEmpty();
}

void EventListController::setDraggingItemID(const QString& id)
{
    if (m_draggingItemID != id) {
        m_draggingItemID = id;
        emit draggingItemIDChanged();
    }
}

void EventListController::setDropTargetID(const QString& id)
{
    if (m_dropTargetID != id) {
        m_dropTargetID = id;
        emit dropTargetIDChanged();
    }
}

// m_active must be set first: both calls below read it, refreshNow() through isOnScreen(). The
// refresh comes before the height, so the height is taken from renewed rows.
void EventListController::setActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        emit activeChanged();
        if (m_active) {
            refreshNow();
            updateListHeight();
        } else {
            m_schedule->stop();
        }
    }
}

std::optional<ListItem> EventListController::itemFor(const QString& itemId) const
{
    return m_model->itemForKey(itemId);
}

// Empty for a key that no longer names a row and for a progress row, so edit() and cloneItem()
// pass over both.
std::optional<Event> EventListController::eventFor(const QString& itemId) const
{
    const std::optional<ListItem> item = itemFor(itemId);
    if (!item || item->kind() != ListItem::Kind::event) {
        return std::nullopt;
    }
    return item->event();
}

void EventListController::open(const QString& itemId)
{
    const std::optional<ListItem> item = itemFor(itemId);
    if (!m_store || !item) {
        return;
    }
    m_store->navigate(item->kind() == ListItem::Kind::event
                          ? Screen::detail(item->event())
                          : Screen::progressDetail(item->period()),
                      false);
}

void EventListController::edit(const QString& itemId)
{
    if (const auto event = eventFor(itemId); m_store && event) {
        m_store->navigate(Screen::form(FormMode::makeEdit(*event)), false);
    }
}

void EventListController::cloneItem(const QString& itemId)
{
    const auto event = eventFor(itemId);
    if (!m_store || !event) {
        return;
    }
    // Grow first so the new row has room when it appears.
    PopoverHost::instance()->animatePopoverHeight(
        ListLayout::heightBeforeClone(m_model->allItems(), eventCount()), true);
    m_store->clone(*event);
}

void EventListController::deleteItem(const QString& itemId)
{
    const std::optional<ListItem> item = itemFor(itemId);
    if (!m_store || !item) {
        return;
    }
    // A progress row holds no event to delete: removing it toggles its period in the store.
    if (item->kind() == ListItem::Kind::progress) {
        m_store->toggleProgress(item->period());
        return;
    }
    // The list passed here must still hold the event, so the deletion comes last.
    PopoverHost::instance()->animatePopoverHeight(
        ListLayout::heightBeforeDelete(m_model->allItems(), item->event().idText()), true);
    m_store->deleteEvent(item->event());
}

void EventListController::setSortOrder(int order)
{
    if (m_store && order >= 0 && order < int(kAllSortOrders.size())) {
        m_store->setSortOrder(kAllSortOrders[size_t(order)]);
    }
}

void EventListController::addDateEvent()
{
    if (m_store) {
        m_store->navigate(Screen::form(FormMode::makeNew(EventType::date)), false);
    }
}

void EventListController::addTimeProgress()
{
    if (m_store) {
        m_store->navigate(Screen::timeProgress(), false);
    }
}

void EventListController::openSettings()
{
    if (m_store) {
        m_store->navigate(Screen::settings(), true);
    }
}

bool EventListController::canMove(const QString& itemId) const
{
    // The store's moves name a row by its id; a row whose id another row
    // repeats could end up moving its twin instead.
    return !itemId.isEmpty() && !m_model->repeatsId(itemId);
}

void EventListController::beginDrag(const QString& itemId)
{
    if (isDragEnabled() && canMove(itemId)) {
        setDraggingItemID(itemId);
    }
}

void EventListController::dragEntered(const QString& itemId)
{
    setDropTargetID(itemId);
}

void EventListController::dragExited(const QString&)
{
    // Leaving any row clears the target, even when another row already took it.
    setDropTargetID({});
}

bool EventListController::drop(const QString& sourceId, const QString& targetId)
{
    // Cleared first, so the drag ends even when the drop is refused below.
    setDraggingItemID({});
    setDropTargetID({});
    if (!canMove(sourceId) || !canMove(targetId)) {
        return false;
    }
    moveItem(sourceId, targetId);
    // True means that both keys may move; moveItem() still changes nothing if one names no row.
    return true;
}

void EventListController::cancelDrag()
{
    setDraggingItemID({});
    setDropTargetID({});
}

void EventListController::moveItem(const QString& fromId, const QString& toId)
{
    if (!m_store || !canMove(fromId) || !canMove(toId)) {
        return;
    }
    const std::optional<ListItem> from = itemFor(fromId);
    const std::optional<ListItem> to = itemFor(toId);
    if (from && to) {
        // The store takes the items' own ids, not the row keys the views use.
        m_store->moveItem(from->id(), to->id());
    }
}

double EventListController::dropTargetOffset(const QString& itemId, const QString& draggingId,
                                             const QString& targetId) const
{
    // A row shifts only as the target of another row.
    if (itemId != targetId || itemId == draggingId) {
        return 0; // the common case, decided without walking the rows
    }
    return ListLayout::dropTargetOffset(itemId, m_model->ids(), draggingId, targetId);
}

double EventListController::eventRowHeight()
{
    return ListLayout::kEventRowHeight;
}

double EventListController::progressRowHeight()
{
    return ListLayout::kProgressRowHeight;
}

QString EventListController::widestPercentageText()
{
    return ListRowText::percentageText(1.0);
}

double EventListController::wantedListHeight() const
{
    return ListLayout::listHeight(m_model->allItems(), ListLayout::hasSearchBar(eventCount()));
}

void EventListController::updateListHeight()
{
    if (!m_active) {
        return;
    }
    const double height = wantedListHeight();
    PopoverHost* host = PopoverHost::instance();
    // A difference of up to 1 is left alone: 300.6 wanted against 300 starts no animation, 302
    // does.
    if (std::abs(height - host->contentHeight()) > 1) {
        host->animatePopoverHeight(height, false);
    }
}

bool EventListController::isOnScreen() const
{
    return m_active && PopoverHost::instance()->panelShown();
}

// The order matters: scheduleRefreshes() looks through the rows for the day's progress, so it
// needs the refreshed ones.
void EventListController::refreshNow()
{
    m_model->refresh();
    scheduleRefreshes();
}

void EventListController::scheduleRefreshes()
{
    // A hidden list needs no timers; refreshNow() runs again when the panel opens or the list
    // becomes active.
    if (!isOnScreen()) {
        m_schedule->stop();
        return;
    }
    const auto& items = m_model->allItems();
    const bool dayShown = std::any_of(items.cbegin(), items.cend(), [](const ListItem& item) {
        return item.kind() == ListItem::Kind::progress && item.period() == TimeProgressPeriod::day;
    });
    m_schedule->start(dayShown);
}

void EventListController::onZoneOrLocaleChanged()
{
    // Refreshed now if on screen (with the midnight of the new zone), else
    // at the next opening, which refreshes anyway.
    if (isOnScreen()) {
        refreshNow();
    }
}

void EventListController::onItemsChanged()
{
    if (m_schedule->isRunning()) {
        scheduleRefreshes(); // the day's progress row may have come or gone
    }
    emit itemsChanged();
    emit resultsChanged();
    const qsizetype count = m_model->allItems().size();
    // Height follows the number of rows, so an edit in place asks for nothing. The number is
    // stored even while the list is inactive; setActive() then asks for the height itself.
    if (count != m_lastItemCount) {
        m_lastItemCount = count;
        updateListHeight();
    }
}
