#pragma once

#include "EventEnums.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The fixed colour of each time-progress period, shared by the three progress
// views. The values are the dark-appearance system colours the design names
// (blue, purple, yellow, pink, green).
class PeriodColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PeriodColors(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QColor color(TimeProgressPeriod period);
    // By the period's raw value ("year", "quarter", ...); unknown values are transparent.
    [[nodiscard]] Q_INVOKABLE QColor forRaw(const QString& raw) const;
};
