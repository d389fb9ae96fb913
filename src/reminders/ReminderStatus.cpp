/*
 * Holds one problem text for the whole process and signals only real changes.
 */
#include "ReminderStatus.h"

ReminderStatus& ReminderStatus::instance()
{
    static ReminderStatus status;
    return status;
}

void ReminderStatus::setProblem(const QString& problem)
{
    if (problem != m_problem) {
        m_problem = problem;
        emit problemChanged();
    }
}
