#pragma once

#include <optional>
#include <QByteArrayView>
#include <QList>

// QJsonDocument turns every number that happens to be integral into an
// integer, so 9007199254740993.0 arrives as 9007199254740992 and
// -9223372036854775809 as the smallest qint64. Where exactness matters the
// reader looks at the number as written, which these helpers find.
namespace JsonNumberText {

// For each element of the top-level array of `json` (already accepted by
// QJsonDocument), the text of the number of its member `key`: the last one if
// the key repeats, as QJsonObject keeps the last. Empty where there is none.
[[nodiscard]] QList<QByteArrayView> memberNumbers(QByteArrayView json, QByteArrayView key);

// The value of a number written as a plain JSON integer (no fraction, no
// exponent) within 64 bits; nothing for any other text.
[[nodiscard]] std::optional<qint64> plainInteger(QByteArrayView text);

} // namespace JsonNumberText
