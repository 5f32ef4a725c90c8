/*
 * Holds what the screen's drawing files share. The column width of 204 is the 220-pixel panel less
 * 8 pixels of margin on each side, which is why fields and buttons are drawn at left + 8. Each id
 * gives a fixed widget the same identity on every frame.
 */
#pragma once

// What the parts of the launcher screen share: its widget ids, colours and
// text painters.

#include "kv_core/color.hpp"
#include "kv_ui/cx.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvarn_launcher::screen {

// Wrapping and centring width for panel text, the same as the full-width buttons and fields.
inline constexpr float column_width = 204;

namespace ids {
// The ids share their high bits and differ only in the low ones, so each fixed widget's id is
// distinct.
inline constexpr kv_ui::cx::WidgetId login = 0x6c61'756e'6368'0001;
inline constexpr kv_ui::cx::WidgetId password = 0x6c61'756e'6368'0002;
inline constexpr kv_ui::cx::WidgetId main_button = 0x6c61'756e'6368'0003;
inline constexpr kv_ui::cx::WidgetId create_account = 0x6c61'756e'6368'0004;
inline constexpr kv_ui::cx::WidgetId stop = 0x6c61'756e'6368'0005;
inline constexpr kv_ui::cx::WidgetId play_installed = 0x6c61'756e'6368'0006;
inline constexpr kv_ui::cx::WidgetId website = 0x6c61'756e'6368'0007;
inline constexpr kv_ui::cx::WidgetId log_out = 0x6c61'756e'6368'0008;
inline constexpr kv_ui::cx::WidgetId look_again = 0x6c61'756e'6368'0009;
// Base id only: each pack row's button id combines it with the row's index.
inline constexpr kv_ui::cx::WidgetId pack_list = 0x6c61'756e'6368'000a;
// Base id only: each tab's id combines it with a hash of the tab's caption.
inline constexpr kv_ui::cx::WidgetId tab = 0x6c61'756e'6368'000b;
}  // namespace ids

namespace colors {
using kv_core::Color;
// Tint laid over every background tile.
inline constexpr Color background = Color::hex("#807480");
inline constexpr Color maker = Color::hex("#a8a2ac");
inline constexpr Color heading = Color::hex("#3a3240");
inline constexpr Color status = Color::hex("#685e70");
inline constexpr Color message = Color::hex("#962d2d");
inline constexpr Color white = Color::hex("#ffffff");
inline constexpr Color selection = Color::hex("#5670a0");
}  // namespace colors

void draw_text(kv_ui::cx::Cx& cx, std::string_view text, float x, float y, kv_core::Color color, bool shadow);
// 10 pixels a wrapped line plus 4, or 0 without a message.
float message_height(const kv_ui::cx::Cx& cx, const std::optional<std::string>& message);

}  // namespace kelvarn_launcher::screen
