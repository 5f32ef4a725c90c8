/*
 * Draws an on-screen keyboard that edits a text field. It has a 10-column grid of four character
 * rows, letters or symbols, above a bottom row of Shift, page, Space and Erase keys. Key presses
 * insert text through the field or send it a Backspace, with a tick sound. Pad buttons bound to
 * shift, space and erase work from anywhere and are consumed. KeyboardState keeps shift and the
 * current page between passes, and drawing the keyboard sets shared.keyboard_shown for the Ui to
 * read.
 */
#include "kv_ui/widgets/keyboard.hpp"

#include "kv_core/font.hpp"
#include "kv_core/player.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"

#include <array>
#include <cmath>
#include <fmt/format.h>

namespace kv_ui::widgets::keyboard {

namespace {

// The keyboard's widget ids ("keyboard" in ASCII, then the bottom row's
// keys); the character keys are parts of the first.
constexpr std::uint64_t character_keys = 0x6b65'7962'6f61'7264, shift_key = character_keys + 1,
                        page_key = character_keys + 2, space_key = character_keys + 3, erase_key = character_keys + 4;

}  // namespace

// Ids are row-major: row 2, column 3 gives part 23 of character_keys, so every key in the 4 by 10
// grid gets its own id.
std::uint64_t character_key_id(std::size_t row, std::size_t column) {
  return cx::widget_id(character_keys, row * 10 + column);
}

// In pad mode, uses the first of long_text and short_text that fits key_width with a 4-pixel
// margin once prefixed by the button glyph. Otherwise, or if neither fits, uses the plain
// long_text.
std::string wide_key_label(const GameView& view, const kv_core::font::Font& font, char32_t glyph,
                           std::string_view long_text, std::string_view short_text, float key_width) {
  if (view.input_mode == input_mode::pad) {
    std::string button;
    kv_core::unicode::append(button, glyph);
    for (const std::string_view text : {long_text, short_text}) {
      std::string label = fmt::format("{} {}", button, text);
      if (key_width >= static_cast<float>(font.width(label)) + 4) return label;
    }
  }
  return std::string(long_text);
}

}  // namespace kv_ui::widgets::keyboard

namespace kv_ui::cx {

namespace {

namespace keys = widgets::keyboard;

// Each row holds exactly 10 characters, one for each key column.
constexpr std::array<std::string_view, 4> letter_rows{"1234567890", "qwertyuiop", "asdfghjkl-", "zxcvbnm,.?"};
constexpr std::array<std::string_view, 4> symbol_rows{"1234567890", "/@~^[]{}()", "=_-+*<>:;|", "\"'!?.,#$%&"};

kv_core::Color label_color(const Response& key) { return key.hovered || key.focused ? style::highlight : style::white; }

}  // namespace

void Cx::keyboard(keys::KeyboardState& state, Rect rect, widgets::text_field::TextField& field) {
  shared.keyboard_shown = true;
  const auto type = [&](std::string_view text) {
    sound("ui.tick");
    field.insert(text);
  };
  const auto erase = [&] {
    sound("ui.tick");
    field.key(UiKey{UiKey::Backspace}, false, false, shared.clipboard);
  };

  if (const UiEvent* e = event())
    if (const auto* pad = std::get_if<UiEvent::PadButton>(&e->kind)) {
      const std::uint8_t button = pad->button;
      if (button == keys::pad_shift) state.shift = !state.shift;  // no sound: the Shift key shows it
      if (button == keys::pad_space) type(" ");
      if (button == keys::pad_erase) erase();
      // consumed is set for the shift, space and erase pad buttons only.
      consumed = button == keys::pad_shift || button == keys::pad_space || button == keys::pad_erase;
    }

  // Keys are whole pixels wide: a 205-pixel rect gives kw = 20, leaving 5 spare pixels, and left =
  // x + 2 centres the grid.
  const float kw = std::floor(rect.w / 10);
  const float kh = std::floor(rect.h / 5);
  const float left = rect.x + std::floor((rect.w - 10 * kw) / 2);

  const auto& rows = state.symbols ? symbol_rows : letter_rows;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      char typed = rows[r][c];
      // Shift capitalises letters only; digits and symbols stay as they are.
      if (state.shift && typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
      // character views the local typed, so it is used only within this iteration.
      const std::string_view character(&typed, 1);
      const Rect key{left + kw * static_cast<float>(c), rect.y + kh * static_cast<float>(r), kw, kh};
      const WidgetId id = keys::character_key_id(r, c);
      // With name_only set, keys for characters that name_char rejects are disabled and drawn off.
      const bool enabled = !field.name_only || kv_core::player::name_char(static_cast<char32_t>(typed));

      const Response response = enabled ? interact(id, key) : region(id, key);
      const std::string_view face = !enabled                               ? "ui_button_off"
                                    : response.held                        ? "ui_button_down"
                                    : response.hovered || response.focused ? "ui_button_hover"
                                                                           : "ui_button";
      nine(face, key, 3);
      if (response.focused) focus_ring(key);
      const style::Fitted shown = fit(character, kw - 4);
      // The glyph is centred in the key, assuming a 7-pixel glyph height, and drawn 1 pixel lower
      // while the key is held.
      text(shown,
           {std::round(key.x + std::floor((kw - shown.width) / 2)),
            std::round(key.y + std::floor((kh - 7) / 2) + (response.held ? 1 : 0))},
           enabled ? label_color(response) : style::disabled, 1, true);
      if (enabled && response.clicked()) type(character);
    }
  }

  // The bottom row: Shift, the page key, Space and Erase, 2, 2, 4 and 2 keys wide.
  const float bottom = rect.y + 4 * kh;
  // Wide keys go through button_face; passing selected keeps Shift drawn as on while shift is
  // active.
  const auto wide_key = [&](WidgetId id, float column, float columns, std::string_view label_text, bool selected) {
    const Rect key{left + kw * column, bottom, kw * columns, kh};
    const ButtonFace face = button_face(id, key, true, selected);
    label({key.x, key.y + face.press_offset, key.w, key.h}, label_text, label_color(face));
    return face.clicked();
  };
  if (wide_key(keys::shift_key, 0, 2,
               keys::wide_key_label(view, font, keys::glyph_shift, "Shift", "\u2191", 2 * kw), state.shift)) {
    sound("ui.tick");
    state.shift = !state.shift;
  }
  // The page key's label names the other page, the one a click switches to.
  if (wide_key(keys::page_key, 2, 2, state.symbols ? "abc" : "/@~", false)) {
    sound("ui.tick");
    state.symbols = !state.symbols;
  }
  if (wide_key(keys::space_key, 4, 4,
               keys::wide_key_label(view, font, keys::glyph_space, "Space", "Space", 4 * kw), false))
    type(" ");
  if (wide_key(keys::erase_key, 8, 2,
               keys::wide_key_label(view, font, keys::glyph_erase, "Erase", "\u2190", 2 * kw), false))
    erase();
}

}  // namespace kv_ui::cx
