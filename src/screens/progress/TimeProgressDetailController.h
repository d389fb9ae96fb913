#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class EventStore;

// One period in detail: the texts of the screen, taken at the moment the
// period is set (the screen runs no timer), and its remove action.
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
    // Takes the period off the list and goes back to it.
    Q_INVOKABLE void remove();
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    QPointer<EventStore> m_store;
    QString m_period;
    double m_progress = 0;
    QString m_title;
    QString m_infoLine;
    QString m_percentageText;
};
