#pragma once

// The look every menu, the inventory and the heads-up display share: their
// colours and the measures that grow for fingers on a touch screen.

#include "kv_core/color.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_ui/game_view.hpp"
#include "kv_ui/style.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::menus {

using kv_core::Color;

// Labels are style::white, style::highlight while hovered, pressed or
// focused, and style::disabled.
inline constexpr Color panel_text = Color::rgb(0x3A3240);
inline constexpr Color muted_text = Color::rgb(0x685E70);
inline constexpr Color second_line = Color::rgb(0xB2AAB8);  // of a list row
inline constexpr Color grey_note = Color::rgb(0xA8A2AC);
inline constexpr Color problem = Color::rgb(0xFF9682);
inline constexpr Color dim = Color::rgb(0x120D18, 150);  // over the window, behind a panel
inline constexpr Color progress_fill = Color::rgb(0x6A8F42);
inline constexpr Color progress_top = Color::rgb(0x8AA94E);  // the fill's 1-pixel top line
inline constexpr Color cell_lit = Color::rgb(0xFFFBE8, 90);  // a hovered, held or focused inventory cell
inline constexpr Color cell_veil = Color::rgb(0x8B848A);     // over a greyed cell

static_assert(panel_text == style::heading && style::highlight == Color::rgb(0xFFF6CC) &&
              style::disabled == Color::rgb(0x827C88));

inline bool touch(const GameView& view) { return view.input_mode == input_mode::touch; }

// The window less its safe-area insets, at least 1 by 1: what screens centre in.
inline kv_core::ui2d::Rect usable_area(const GameView& view) {
  const auto [left, top, right, bottom] = view.insets;
  return {left, top, std::max(view.size[0] - left - right, 1.0f), std::max(view.size[1] - top - bottom, 1.0f)};
}

// 44 physical pixels in GUI pixels, rounded up: what a fingertip needs.
inline float fingertip(const GameView& view) { return std::ceil(44 * view.pixel); }

inline float button_height(const GameView& view) { return touch(view) ? std::max(fingertip(view), 20.0f) : 20; }

inline constexpr float row_gap = 2;  // between list rows
inline float row_height(const GameView& view) { return touch(view) ? std::max(fingertip(view), 26.0f) : 26; }

// Texts and titles are doubled on a touch screen of small GUI pixels.
inline bool large_touch(const GameView& view) { return touch(view) && fingertip(view) >= 36; }

// The title band of a screen panel.
inline float title_band(const GameView& view) { return large_touch(view) ? 20 : 14; }

// The gap G between a panel's parts.
inline float gap(const GameView& view) { return large_touch(view) ? 34 : 28; }

// An inventory cell's side; its texts and icons are doubled from 36 up.
inline float slot_cell(const GameView& view) { return touch(view) ? std::max(fingertip(view), 18.0f) : 18; }
inline float slot_scale(float cell) { return cell >= 36 ? 2 : 1; }

// The side of an item's icon inside a cell of side `cell`.
inline float icon_size(float cell) {
  if (cell >= 28 && cell < 34) return 24;
  const float sixteens = 16 * std::floor((cell - 2) / 16);
  return sixteens >= 16 ? sixteens : std::fmax(cell - 2, 1);  // a NaN side gives 1
}

}  // namespace kv_ui::menus
