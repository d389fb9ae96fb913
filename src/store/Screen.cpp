/*
 * Builds the values that stand for one screen of the panel and decides when two of them are the
 * same screen. Each builder starts from a default object, sets the kind and at most one payload,
 * and leaves the other payloads at their defaults. Equality and qHash look at the kind and then
 * only at that kind's payload identity, so the two must change together: equal screens have to
 * hash alike.
 */
#include "Screen.h"

#include <QHash>

FormMode FormMode::makeNew(EventType type)
{
    FormMode mode;
    mode.m_kind = Kind::create;
    mode.m_type = type;
    return mode;
}

FormMode FormMode::makeEdit(const Event& event)
{
    FormMode mode;
    mode.m_kind = Kind::edit;
    mode.m_type = event.type;
    mode.m_event = event;
    return mode;
}

QString FormMode::id() const
{
    // A create mode is known by its type alone, so two new forms of one type are equal. An edit
    // mode is known by the event's id, whatever else in the event differs.
    return m_kind == Kind::create ? QStringLiteral("new-") + rawValue(m_type) : m_event.idText();
}

Screen Screen::detail(const Event& event)
{
    Screen screen;
    screen.m_kind = Kind::detail;
    screen.m_event = event;
    return screen;
}

Screen Screen::form(const FormMode& mode)
{
    Screen screen;
    screen.m_kind = Kind::form;
    screen.m_formMode = mode;
    return screen;
}

Screen Screen::progressDetail(TimeProgressPeriod period)
{
    Screen screen;
    screen.m_kind = Kind::progressDetail;
    screen.m_period = period;
    return screen;
}

Screen Screen::progressEdit(TimeProgressPeriod period)
{
    Screen screen;
    screen.m_kind = Kind::progressEdit;
    screen.m_period = period;
    return screen;
}

Screen Screen::list()
{
    // The default kind is list, so nothing needs setting.
    return Screen();
}

Screen Screen::settings()
{
    Screen screen;
    screen.m_kind = Kind::settings;
    return screen;
}

Screen Screen::timeProgress()
{
    Screen screen;
    screen.m_kind = Kind::timeProgress;
    return screen;
}

QString Screen::caseName() const
{
    switch (m_kind) {
    case Kind::detail:
        return QStringLiteral("detail");
    case Kind::form:
        return QStringLiteral("form");
    case Kind::progressDetail:
        return QStringLiteral("progressDetail");
    case Kind::progressEdit:
        return QStringLiteral("progressEdit");
    case Kind::list:
        return QStringLiteral("list");
    case Kind::settings:
        return QStringLiteral("settings");
    case Kind::timeProgress:
        return QStringLiteral("timeProgress");
    }
    return {};
}

bool operator==(const Screen& a, const Screen& b)
{
    if (a.m_kind != b.m_kind) {
        return false;
    }
    switch (a.m_kind) {
    case Screen::Kind::detail:
        // Only the id counts: a detail screen with an outdated copy of an event equals one with
        // the fresh copy.
        return a.m_event.id == b.m_event.id;
    case Screen::Kind::form:
        return a.m_formMode == b.m_formMode;
    case Screen::Kind::progressDetail:
    case Screen::Kind::progressEdit:
        return a.m_period == b.m_period;
    case Screen::Kind::list:
    case Screen::Kind::settings:
    case Screen::Kind::timeProgress:
        return true;
    }
    return false;
}

size_t qHash(const Screen& screen, size_t seed)
{
    // Case name first, then the payload identity that equality looks at.
    seed = qHash(screen.caseName(), seed);
    switch (screen.kind()) {
    case Screen::Kind::detail:
        return qHash(screen.event().id, seed);
    case Screen::Kind::form:
        // Hashes the same id() that FormMode's equality compares.
        return qHash(screen.formMode().id(), seed);
    case Screen::Kind::progressDetail:
    case Screen::Kind::progressEdit:
        return qHash(rawValue(screen.period()), seed);
    default:
        return seed;
    }
}
