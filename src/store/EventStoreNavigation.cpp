// Navigation in EventStore: forward moves push their direction, moves back
// pop it, and the direction is always set before the screen so that whoever
// watches the screen already sees where the new one comes from.
#include "EventStore.h"

void EventStore::navigate(const Screen& to, bool fromLeft)
{
    m_directionStack.append(fromLeft);
    setNavigatedFromLeft(fromLeft);
    setScreen(to);
}

void EventStore::navigateBack()
{
    const bool cameFromLeft = m_directionStack.isEmpty() ? false : m_directionStack.takeLast();
    setNavigatedFromLeft(!cameFromLeft);
    switch (m_screen.kind()) {
    case Screen::Kind::progressEdit:
        setScreen(Screen::progressDetail(m_screen.period()));
        break;
    case Screen::Kind::form:
        setScreen(m_screen.formMode().kind() == FormMode::Kind::edit
                      ? Screen::detail(m_screen.formMode().event())
                      : Screen::list());
        break;
    default:
        setScreen(Screen::list());
        break;
    }
}

void EventStore::navigateToRoot()
{
    const bool cameFromLeft = m_directionStack.isEmpty() ? false : m_directionStack.last();
    setNavigatedFromLeft(!cameFromLeft);
    m_directionStack.clear();
    setScreen(Screen::list());
}
