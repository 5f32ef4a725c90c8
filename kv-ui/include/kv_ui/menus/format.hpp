#pragma once

// Small texts the menus build from stored values: how long ago something
// happened, and a stored lower-case name as a label. Neither is translated
// here; callers translate the result, usually inside a larger pattern such
// as "played {}".

#include <cstdint>
#include <string>
#include <string_view>

namespace kv_ui::menus::format {

// "just now", "3 minutes ago", "1 hour ago", "yesterday", "5 days ago", and
// from a week on the date of `then` ("10 Dec 2025", in UTC). Both times are
// seconds since 1970 (UTC); a `then` after `now` reads as "just now".
std::string ago(std::uint64_t then, std::uint64_t now);

// The text with its first character upper-cased, which may make it longer
// ("ßa" gives "SSa").
std::string capitalise(std::string_view text);

}  // namespace kv_ui::menus::format
