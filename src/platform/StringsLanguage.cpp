/*
 * Chooses the interface language from locale settings passed in by the caller and keeps the
 * current choice for the string lookup. Codes are matched against a fixed list whose first entry,
 * English, is the fallback. The choice is a plain variable without a lock.
 */
#include "StringsLanguage.h"

#include <algorithm>
#include <array>

namespace Strings {
// The German table, in StringsTableGerman.cpp.
std::span<const Entry> germanTable();
} // namespace Strings

namespace {

constexpr std::array<std::string_view, 2> kLanguages{"en", "de"};

std::string_view s_current = "en";

// "de_AT.UTF-8@euro" -> "de"; "C" and "POSIX" name no language.
std::string_view languageOf(std::string_view locale)
{
    // Without a separator end is npos, and substr then returns the whole name.
    const auto end = locale.find_first_of("_.@");
    return locale.substr(0, end);
}

bool hasTable(std::string_view language)
{
    for (const std::string_view code : kLanguages) {
        if (code == language) {
            return true;
        }
    }
    return false;
}

} // namespace

std::span<const Strings::Entry> Strings::table(std::string_view language)
{
    if (language == "de") {
        return germanTable();
    }
    return table();
}

std::span<const std::string_view> Strings::languages()
{
    return kLanguages;
}

std::string_view Strings::languageFor(std::string_view language, std::string_view lcAll,
                                      std::string_view lcMessages, std::string_view lang)
{
    const std::string_view locale =
        !lcAll.empty() ? lcAll : (!lcMessages.empty() ? lcMessages : lang);
    // gettext ignores LANGUAGE when the locale is "C": the user asked for no
    // translation at all.
    if (!language.empty() && locale != "C" && locale != "POSIX") {
        // The list is tried in order of preference: "fr:de_AT:en" skips "fr", which has no table,
        // and settles on "de".
        while (!language.empty()) {
            const auto colon = language.find(':');
            const std::string_view wanted = languageOf(language.substr(0, colon));
            if (hasTable(wanted)) {
                // The result is the list's own element, not wanted, which is a view into the
                // caller's string and could dangle once that is gone.
                return *std::find(kLanguages.begin(), kLanguages.end(), wanted);
            }
            language =
                colon == std::string_view::npos ? std::string_view() : language.substr(colon + 1);
        }
    }
    // Reached too when no entry of the list has a table. An empty locale matches nothing and gives
    // English.
    const std::string_view wanted = languageOf(locale);
    return hasTable(wanted) ? *std::find(kLanguages.begin(), kLanguages.end(), wanted)
                            : kLanguages.front();
}

void Strings::useLanguage(std::string_view language)
{
    // s_current outlives the call, so it must also point at the constant list rather than at the
    // argument.
    s_current = hasTable(language) ? *std::find(kLanguages.begin(), kLanguages.end(), language)
                                   : kLanguages.front();
}

std::string_view Strings::currentLanguage()
{
    return s_current;
}
