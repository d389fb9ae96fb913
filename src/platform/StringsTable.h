#pragma once

#include <span>
#include <string_view>

// The English strings table behind Strings::text(): every entry the app looks
// up, sorted by key so that a lookup is a binary search.
namespace Strings {

struct Entry
{
    std::string_view key;
    std::string_view text; // UTF-8
};

[[nodiscard]] std::span<const Entry> table();

} // namespace Strings
