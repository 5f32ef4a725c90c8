#pragma once

// Text taken from the window or the clipboard, made fit for a text field.

#include <cstddef>
#include <string>
#include <string_view>

namespace kv_input {

// The most characters one text brings in.
inline constexpr std::size_t max_text_chars = 2048;

// The text as valid UTF-8 (each bad byte sequence one U+FFFD) without C0 and
// C1 control characters and DEL, cut to its first `max_text_chars` characters.
std::string filter_text(std::string_view text);

}  // namespace kv_input
