#pragma once

#include <QString>

// Text conversions by the rules of the default locale (Clock's), not Qt's
// locale-blind ones: Turkish upper-cases "i" to "İ" and "ı" to "I".
namespace LocaleText {

[[nodiscard]] QString upper(const QString& text);

} // namespace LocaleText
