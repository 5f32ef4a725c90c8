#pragma once

// The on-screen keyboard for touch and gamepad players (Cx::keyboard): four
// rows of character keys, a letters and a symbols page, and Shift, page,
// Space and Erase keys.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv_core::font {
class Font;
}
namespace kv_ui {
struct GameView;
}

namespace kv_ui::widgets::keyboard {

// What the keyboard keeps between passes, owned by the screen that shows it.
struct KeyboardState {
  bool shift = false;
  bool symbols = false;  // the symbols page rather than the letters
};
static_assert(sizeof(KeyboardState) == 2);

// The gamepad buttons that work the keyboard, with the font's glyphs that show them.
inline constexpr std::uint8_t pad_shift = 6, pad_space = 7, pad_erase = 8;
inline constexpr char32_t glyph_erase = U'\uE002', glyph_shift = U'\uE004', glyph_space = U'\uE005';

// The widget id of the character key in `row` (0 at the top) and `column`.
std::uint64_t character_key_id(std::size_t row, std::size_t column);

// The label of a wide key: with a gamepad, the glyph of its button and the
// long text, or the short text, whichever fits `key_width` with 2 pixels to
// spare on each side; else, and without a gamepad, the long text alone.
std::string wide_key_label(const GameView& view, const kv_core::font::Font& font, char32_t glyph,
                           std::string_view long_text, std::string_view short_text, float key_width);

}  // namespace kv_ui::widgets::keyboard
