#pragma once

#include "Event.h"

#include <optional>
#include <QByteArray>
#include <QQuickImageProvider>

// Serves event pictures to the views as "image://eventicon/<UUID>/<hash>".
// The bytes stay in the store; the hash in the address changes with them, so
// a changed picture is never served from the view's cache. The event form's
// unsaved picture is served as "draft/<hash>". Pictures come back already
// round. Stored pictures are outside input: they are decoded by the same rules
// as a picked file.
class EventIconProvider : public QQuickImageProvider
{
public:
    static constexpr const char* kName = "eventicon";

    EventIconProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The picture the open form holds but has not saved (none when closed).
    static void setDraftPicture(const std::optional<QByteArray>& bytes) { s_draft = bytes; }
    // The picture key of draft bytes.
    [[nodiscard]] static QString draftKey(const QByteArray& bytes);
    // The picture key of an event's picture ("<UUID>/<hash>"); empty without one.
    [[nodiscard]] static QString key(const Event& event);

    // Decodes picture bytes by the rules of a picked file, scaled down to
    // fit `requestedSize` when given; a null image when the rules or the
    // decoder reject them.
    [[nodiscard]] static QImage decode(const QByteArray& bytes, const QSize& requestedSize);
    // The round picture of the icon preview: `image` fitted (aspect kept) and
    // centred in a square of `side` pixels, clipped to the inscribed circle.
    [[nodiscard]] static QImage roundPicture(const QImage& image, int side);

private:
    [[nodiscard]] static QString pictureHash(const QByteArray& bytes);

    static inline std::optional<QByteArray> s_draft;
};
