#include "kv_core/player.hpp"

#include "kv_core/unicode.hpp"

namespace kv_core::player {

std::optional<char32_t> name_char(char32_t c) {
  // Tab, line feed and the other white-space controls are dropped with the
  // controls, not turned into "_".
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::nullopt;
  switch (c) {
    case U'"':
    case U'@':
    case U'[':
    case U']':
    case U'{':
    case U'}':
    case U'§': return std::nullopt;
    default: break;
  }
  if (unicode::is_whitespace(c)) return U'_';
  return c;
}

}  // namespace kv_core::player
