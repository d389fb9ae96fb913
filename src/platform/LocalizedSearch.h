#pragma once

#include <QString>
#include <QStringView>

// "Does this name contain what the user typed?" as a person would judge it in
// their own language: ignoring case and accents, locale-aware, substring
// anywhere. Backed by an ICU collator at primary strength for the default
// locale (the root locale's rules when no language is set), rebuilt whenever
// Clock changes the locale.
namespace LocalizedSearch {

// True when `needle` occurs in `haystack`. An empty needle matches everything;
// the needle is used as typed (not trimmed).
[[nodiscard]] bool contains(QStringView haystack, QStringView needle);

} // namespace LocalizedSearch
