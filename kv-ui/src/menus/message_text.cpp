/*
 * Draws a wrapped, clipped message in a panel body, and opens a panel sized to fit such a message,
 * counting the text height for at most 14 lines.
 */
#include "kv_ui/menus/message_text.hpp"

#include "kv_core/font.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>

namespace kv_ui::menus {

namespace {

constexpr std::size_t max_lines = 14;

}  // namespace

void message_text(cx::Cx& cx, kv_core::ui2d::Rect body, std::string_view text, kv_core::Color color) {
  // Lines that do not fit the body are clipped rather than growing it.
  auto clipped = cx.clip_to({body.x, body.y, std::max(body.w, 0.0f), std::max(body.h, 0.0f)});
  cx.wrapped_text(text, body.x + 1, body.y + 2, body.w - 2, color);
}

cx::PanelAreas message_panel(cx::Cx& cx, std::string_view title, std::string_view text, float width) {
  const float panel_width = std::min(usable_area(cx.view).w - 4, width);
  // Wrapped only to size the panel; message_text wraps it again to the body.
  const std::size_t lines = cx.font.wrap(text, static_cast<std::int32_t>(std::max(panel_width - 16, 8.0f))).size();
  // 10 pixels a line plus 4: a message that wraps to 20 lines is sized as 14, giving 144 pixels,
  // and the rest is clipped.
  const float text_height = static_cast<float>(std::min(lines, max_lines)) * 10 + 4;
  const cx::PanelAreas panel =
      cx.screen_panel(title, panel_width, button_height(cx.view) + text_height + gap(cx.view) + 8);
  message_text(cx, panel.body, text, panel_text);
  return panel;
}

}  // namespace kv_ui::menus
