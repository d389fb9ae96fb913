#pragma once

#include "Event.h"

#include <optional>
#include <QString>
#include <QtGlobal>

// What the event form does: create an event of a type, or edit an event.
class FormMode
{
public:
    enum class Kind { create, edit };

    [[nodiscard]] static FormMode makeNew(EventType type);
    [[nodiscard]] static FormMode makeEdit(const Event& event);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] EventType type() const { return m_type; }
    // The edited event; only meaningful for Kind::edit.
    [[nodiscard]] const Event& event() const { return m_event; }

    // "new-" plus the type's raw value, or the edited event's UUID text.
    [[nodiscard]] QString id() const;

    friend bool operator==(const FormMode& a, const FormMode& b) { return a.id() == b.id(); }

private:
    Kind m_kind = Kind::create;
    EventType m_type = EventType::date;
    Event m_event;
};

// The screen the panel shows. Equal screens (same case and same payload
// identity) never count as a change of screen.
class Screen
{
public:
    enum class Kind { detail, form, progressDetail, progressEdit, list, settings, timeProgress };

    [[nodiscard]] static Screen detail(const Event& event);
    [[nodiscard]] static Screen form(const FormMode& mode);
    [[nodiscard]] static Screen progressDetail(TimeProgressPeriod period);
    [[nodiscard]] static Screen progressEdit(TimeProgressPeriod period);
    [[nodiscard]] static Screen list();
    [[nodiscard]] static Screen settings();
    [[nodiscard]] static Screen timeProgress();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Payloads; each is meaningful only for the cases that carry it.
    [[nodiscard]] const Event& event() const { return m_event; }
    [[nodiscard]] const FormMode& formMode() const { return m_formMode; }
    [[nodiscard]] TimeProgressPeriod period() const { return m_period; }

    // "detail", "form", ... as the hash feeds it.
    [[nodiscard]] QString caseName() const;

    friend bool operator==(const Screen& a, const Screen& b);

private:
    Kind m_kind = Kind::list;
    Event m_event;
    FormMode m_formMode;
    TimeProgressPeriod m_period = TimeProgressPeriod::year;
};

[[nodiscard]] size_t qHash(const Screen& screen, size_t seed = 0);
