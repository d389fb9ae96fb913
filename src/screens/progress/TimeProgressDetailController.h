#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class EventStore;
class ListRefreshSchedule;

// One period in detail: the texts of the screen, taken when the period is
// set, at each opening of the panel and every wall-clock minute (and local
// midnight) while the panel shows it; and its remove action.
class TimeProgressDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Raw value, "year" ... "day"; the view passes Navigation.period.
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString infoLine READ infoLine NOTIFY changed)
    Q_PROPERTY(QString percentageText READ percentageText NOTIFY changed)

public:
    // Uses AppContext's store unless one is given.
    explicit TimeProgressDetailController(QObject* parent = nullptr);
    explicit TimeProgressDetailController(EventStore* store, QObject* parent = nullptr);

    [[nodiscard]] QString period() const { return m_period; }
    void setPeriod(const QString& period);
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString infoLine() const { return m_infoLine; }
    [[nodiscard]] QString percentageText() const { return m_percentageText; }

    // Recomputes the texts for "now".
    Q_INVOKABLE void refresh();
    // The timers that keep the figures current while the panel is open.
    [[nodiscard]] const ListRefreshSchedule* refreshSchedule() const { return m_schedule; }
    // Takes the period off the list and goes back to it.
    Q_INVOKABLE void remove();
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    void followPanel();

    QPointer<EventStore> m_store;
    ListRefreshSchedule* m_schedule = nullptr;
    QString m_period;
    double m_progress = 0;
    QString m_title;
    QString m_infoLine;
    QString m_percentageText;
};
