#pragma once

#include <optional>
#include <QByteArray>
#include <QQuickImageProvider>

// Serves event pictures to the views as "image://eventicon/<UUID>/<hash>".
// The bytes stay in the store; the hash in the address changes with them, so
// a changed picture is never served from the view's cache. The event form's
// unsaved picture is served as "draft/<hash>". Pictures come back already round. Decoding is capped
// so a hostile file cannot exhaust memory.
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

    // Decodes picture bytes, scaled down to fit `requestedSize` when given;
    // a null image when the decoder rejects them.
    [[nodiscard]] static QImage decode(const QByteArray& bytes, const QSize& requestedSize);
    // The round picture of the icon preview: `image` fitted (aspect kept) and
    // centred in a square of `side` pixels, clipped to the inscribed circle.
    [[nodiscard]] static QImage roundPicture(const QImage& image, int side);

private:
    static inline std::optional<QByteArray> s_draft;
};
