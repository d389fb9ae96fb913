#pragma once

#include "StringsTable.h"

#include <span>
#include <string_view>

// The languages of the strings table. English is complete and the fallback;
// every other language carries the same keys (a test checks it). The app
// chooses one at start from the environment; without a choice it speaks
// English, which keeps tests and the renderer independent of the machine.
namespace Strings {

// The table of a language by its code ("en", "de"); English for any other code.
[[nodiscard]] std::span<const Entry> table(std::string_view language);

// The language codes with a table, English first.
[[nodiscard]] std::span<const std::string_view> languages();

// The language to use for these environment values, as gettext reads them:
// LANGUAGE (a colon-separated list of preferences, the first one with a table
// wins), else the first set of LC_ALL, LC_MESSAGES and LANG ("de_AT.UTF-8"
// means German); English when none names a language with a table.
[[nodiscard]] std::string_view languageFor(std::string_view language, std::string_view lcAll,
                                           std::string_view lcMessages, std::string_view lang);

// Makes text() look up `language` first (then English, then the key itself).
void useLanguage(std::string_view language);
[[nodiscard]] std::string_view currentLanguage();

} // namespace Strings
