/*
 * Implements the text-page frame. open_page draws the panel and the list frame and returns the
 * inner rectangle. draw_lines lays the lines out top to bottom in a scroll area, while max_offset
 * and pad_scroll bound scrolling by the same content height. A screen calls open_page first,
 * passes its Page to the scrolling helpers and draw_lines, and ends with done_footer.
 */
#include "menus/text_pages.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::menus::pages {

using cx::Rect;

namespace {

constexpr cx::WidgetId list_id = 0x7061'6765'0000'0001;  // "page" in ASCII, then the part
constexpr float wheel_step = 22;
constexpr float pad_step = 33;

// The height is the sum of the line heights plus 8: the lines start 4 pixels down, and 4 more are
// left below them.
float content_height(std::span<const TextLine> lines) {
  float height = 8;
  for (const TextLine& line : lines) height += line.height;
  return height;
}

}  // namespace

Page open_page(cx::Cx& cx, std::string_view title) {
  const cx::PanelAreas panel = cx.screen_panel(title, 320, 330);
  cx.nine("ui_field", panel.body, 2);
  const Rect body = panel.body;
  // The inner rectangle is inset 4 pixels on each side and never goes negative, so a 100-wide body
  // gives 92.
  return {panel, {body.x + 4, body.y + 4, std::max(body.w - 8, 0.0f), std::max(body.h - 8, 0.0f)}};
}

float max_offset(const Page& page, std::span<const TextLine> lines) {
  return std::max(content_height(lines) - page.inner.h, 0.0f);
}

bool pad_scroll(cx::Cx& cx, widgets::scroll::Scroll& scroll, float max) {
  const cx::UiEvent* event = cx.event();
  const auto* pad = event ? std::get_if<cx::UiEvent::PadButton>(&event->kind) : nullptr;
  // Only buttons 0 and 1 scroll; any other event gives false and is left alone.
  if (!pad || pad->button > 1) return false;
  scroll.offset = std::clamp(scroll.offset + (pad->button == 0 ? -pad_step : pad_step), 0.0f, max);
  // Zeroing the velocity stops any fling, so the step lands exactly.
  scroll.velocity = 0;
  return true;
}

void draw_lines(cx::Cx& cx, const Page& page, widgets::scroll::Scroll& scroll, std::span<const TextLine> lines) {
  const Rect inner = page.inner;
  const Rect area{inner.x, inner.y, std::max(inner.w - 10, 0.0f), inner.h};
  const Rect bar{inner.x + inner.w - 8, inner.y, 8, inner.h};
  cx.scroll_area(list_id, area, bar, scroll, content_height(lines), wheel_step, [&](cx::Cx& cx) {
    // The offset is rounded so the text stays on whole pixels.
    float top = area.y + 4 - std::round(scroll.offset);
    for (const TextLine& line : lines) {
      const Rect at{area.x, top, area.w, line.height};
      top += line.height;
      // top has already moved on, so spacers and lines outside the clip still take up their
      // height.
      if (line.text.empty() || !cx.visible(at)) continue;
      // Centring uses the text width times its scale: a 100-wide line at scale 2 in a 300-wide
      // area starts 50 pixels in.
      const float x = line.centred ? area.x + std::floor((area.w - line.scale * cx.text_width(line.text)) / 2)
                                   : std::round(area.x + 3);
      cx.out.text({line.text, {x, std::round(at.y)}, line.color, line.scale, true});
    }
  });
}

void done_footer(cx::Cx& cx, const Page& page, std::string_view key) {
  cx.default_focus(cx::button_row_id(key, 0));
  if (cx.button_row(key, page.panel.footer, widgets::ButtonEntry{"Done"}))
    cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace kv_ui::menus::pages
