#pragma once

#include "SpringCurve.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariantAnimation>

// A number that springs to each new target with a given response and damping
// fraction (the list's drag feedback uses 0.3 s with 0.75 or 0.8). The first
// target is taken at once; with reduced motion every target is.
class SpringValue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(double response READ response WRITE setResponse NOTIFY curveChanged)
    Q_PROPERTY(
        double dampingFraction READ dampingFraction WRITE setDampingFraction NOTIFY curveChanged)

public:
    explicit SpringValue(QObject* parent = nullptr);

    [[nodiscard]] double target() const { return m_target; }
    void setTarget(double target);
    [[nodiscard]] double value() const { return m_value; }
    [[nodiscard]] double response() const { return m_curve.response(); }
    void setResponse(double response);
    [[nodiscard]] double dampingFraction() const { return m_curve.dampingFraction(); }
    void setDampingFraction(double fraction);

signals:
    void targetChanged();
    void valueChanged();
    void curveChanged();

private:
    void setValue(double value);

    SpringCurve m_curve{0.3, 0.75};
    QVariantAnimation m_animation;
    double m_target = 0;
    double m_value = 0;
    double m_from = 0;
    bool m_hasTarget = false;
};
