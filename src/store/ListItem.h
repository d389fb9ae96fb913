#pragma once

#include "Event.h"

#include <QString>

// One row of the main list: an event or a time-progress period.
class ListItem
{
public:
    enum class Kind { event, progress };

    ListItem() = default;
    [[nodiscard]] static ListItem fromEvent(const Event& event);
    [[nodiscard]] static ListItem fromPeriod(TimeProgressPeriod period);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const Event& event() const { return m_event; }
    [[nodiscard]] TimeProgressPeriod period() const { return m_period; }

    // "event-" + upper-case UUID, or "progress-" + the period's raw value.
    [[nodiscard]] QString id() const;

    friend bool operator==(const ListItem& a, const ListItem& b);

private:
    // Copies the event straight in: a default Event draws a random id,
    // which the main list cannot afford for every row of every redraw.
    explicit ListItem(const Event& event) : m_kind(Kind::event), m_event(event) {}

    Kind m_kind = Kind::event;
    Event m_event;
    TimeProgressPeriod m_period = TimeProgressPeriod::year;
};
