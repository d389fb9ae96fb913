#pragma once

#include "Event.h"

#include <QList>
#include <QString>

// One row of the main list: an event or a time-progress period.
//
// An event row shares the list its event came from instead of copying the
// event: the main list builds a row for every event on every redraw, and
// sharing costs one reference count where a copy costs a dozen fields.
class ListItem
{
public:
    enum class Kind { event, progress };

    ListItem() = default;

    [[nodiscard]] static ListItem fromEvent(const Event& event);
    [[nodiscard]] static ListItem fromPeriod(TimeProgressPeriod period);
    // The row for events[index]; `events` is shared, not copied.
    [[nodiscard]] static ListItem fromEventIn(const QList<Event>& events, qsizetype index)
    {
        Q_ASSERT(index >= 0 && index < events.size());
        return ListItem(events, index);
    }

    [[nodiscard]] Kind kind() const { return m_kind; }
    // The event of an event row; an empty record for anything else.
    [[nodiscard]] const Event& event() const;
    [[nodiscard]] TimeProgressPeriod period() const { return m_period; }

    // "event-" + upper-case UUID, or "progress-" + the period's raw value.
    [[nodiscard]] QString id() const;

    friend bool operator==(const ListItem& a, const ListItem& b);

private:
    ListItem(const QList<Event>& events, qsizetype index)
        : m_kind(Kind::event), m_events(events), m_index(index)
    {
    }

    Kind m_kind = Kind::event;
    QList<Event> m_events;
    qsizetype m_index = 0;
    TimeProgressPeriod m_period = TimeProgressPeriod::year;
};
