#pragma once

#include "kv_core/system_font.hpp"

#include <optional>

namespace kv_core::system_font {

// The character's picture from the installed atlas, or none.
std::optional<SystemGlyph> from_atlas(char32_t c);

}  // namespace kv_core::system_font
