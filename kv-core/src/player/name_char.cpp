/*
 * Filters a character for a player name: control characters and the listed symbols are rejected,
 * Unicode space characters become '_', and everything else passes unchanged.
 */
#include "kv_core/player.hpp"

namespace kv_core::player {

std::optional<char32_t> name_char(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::nullopt;
  switch (c) {
    case U'"':
    case U'@':
    case U'[':
    case U']':
    case U'{':
    case U'}':
    case U'\u00A7': return std::nullopt;
    case U' ':
    case U'\u00A0':
    case U'\u1680':
    case U'\u2028':
    case U'\u2029':
    case U'\u202F':
    case U'\u205F':
    case U'\u3000': return U'_';
    default: break;
  }
  // The block of spaces from U+2000 to U+200A also becomes '_'.
  if (c >= 0x2000 && c <= 0x200A) return U'_';
  return c;
}

}  // namespace kv_core::player
