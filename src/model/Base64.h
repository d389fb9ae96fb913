#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>

// Standard Base64 (RFC 4648 alphabet, with padding) for the picture bytes of
// the event file. Our own so that reading is strict and writing can put the
// JSON escape of '/' in place without a second pass.
namespace Base64 {

// Appends the Base64 text of `bytes`, each '/' written as the JSON escape "\/".
void appendJsonEscaped(QByteArray& out, const QByteArray& bytes);

// Decodes padded standard Base64. Refuses other characters, white space, the
// URL-safe alphabet, a missing or misplaced '=', and a length that is not a
// multiple of four. Leftover bits in the last character are ignored, as most
// decoders do.
[[nodiscard]] std::optional<QByteArray> decode(QByteArrayView text);

} // namespace Base64
