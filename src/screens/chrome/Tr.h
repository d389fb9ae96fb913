#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

// The strings table as QML sees it: Tr.text("key") and Tr.format("key", [args]).
// Views never build user texts themselves; they look them up here.
class Tr : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Tr(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] Q_INVOKABLE QString text(const QString& key) const;
    // Whole numbers fill "%lld", anything else is shown as text through "%@".
    [[nodiscard]] Q_INVOKABLE QString format(const QString& key,
                                             const QVariantList& arguments) const;
};
