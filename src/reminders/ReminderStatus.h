#pragma once

#include <QObject>
#include <QString>

// Why reminders cannot be kept right now (the file of delivered reminders
// cannot be written), for the panel's problem line; empty while all is
// well. One per app: the reminder service writes it, the panel reads it.
class ReminderStatus : public QObject
{
    Q_OBJECT

public:
    static ReminderStatus& instance();

    [[nodiscard]] const QString& problem() const { return m_problem; }
    void setProblem(const QString& problem);

signals:
    void problemChanged();

private:
    QString m_problem;
};
