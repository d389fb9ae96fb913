/*
 * Answers QML's questions about how an icon is shown, and makes sure the engine can serve the
 * picture addresses it hands out.
 */
#include "IconPreviewRules.h"

#include "EmojiText.h"
#include "EventIconProvider.h"

#include <QQmlEngine>

IconPreviewRules* IconPreviewRules::create(QQmlEngine* engine, QJSEngine*)
{
    // The engine takes ownership of the provider; one already registered under this name is left
    // in place.
    if (engine && !engine->imageProvider(QString::fromLatin1(EventIconProvider::kName))) {
        engine->addImageProvider(QString::fromLatin1(EventIconProvider::kName),
                                 new EventIconProvider());
    }
    return new IconPreviewRules();
}

bool IconPreviewRules::isEmojiIcon(const QString& icon) const
{
    return EmojiText::isEmojiIcon(icon);
}

QString IconPreviewRules::pictureSource(const QString& key) const
{
    if (key.isEmpty()) {
        return {};
    }
    return QStringLiteral("image://") + QString::fromLatin1(EventIconProvider::kName) + u'/' + key;
}
