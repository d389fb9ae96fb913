#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The icon preview's decisions, for QML: whether a text icon is drawn as an
// emoji or as a symbol name, and where a stored picture is fetched from.
// Creating it installs the picture provider in the engine that asks.
class IconPreviewRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static IconPreviewRules* create(QQmlEngine* engine, QJSEngine*);

    // One or two characters, every scalar with the Emoji property.
    Q_INVOKABLE [[nodiscard]] bool isEmojiIcon(const QString& icon) const;
    // "image://eventicon/<key>" for a model's picture key; empty for none.
    Q_INVOKABLE [[nodiscard]] QString pictureSource(const QString& key) const;

private:
    explicit IconPreviewRules(QObject* parent = nullptr) : QObject(parent) {}
};
