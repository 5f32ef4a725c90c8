#pragma once

// Making the texts a pack gives safe and short enough to show.

#include <cstddef>
#include <string>
#include <string_view>

namespace kv_content::packs {

// The most characters kept of the texts shown about a pack.
inline constexpr std::size_t max_name = 40;
inline constexpr std::size_t max_description = 160;
inline constexpr std::size_t max_version = 16;
inline constexpr std::size_t max_author = 40;

// Unicode's control characters (Cc): U+0000 to U+001F and U+007F to U+009F.
constexpr bool is_control(char32_t c) { return c <= 0x1f || (c >= 0x7f && c <= 0x9f); }

// The text without control characters (U+0000 to U+001F, U+007F to U+009F),
// cut to its first `limit` characters.
std::string strip_controls(std::string_view text, std::size_t limit);

// The text without Unicode white space at either end.
std::string_view trim(std::string_view text);

// strip_controls, then trim: the limit counts before the trim.
std::string clean(std::string_view text, std::size_t limit);

}  // namespace kv_content::packs
