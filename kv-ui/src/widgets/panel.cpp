/*
 * Draws panel chrome and wrapped text. screen_panel dims the window, centres a titled panel in the
 * safe area and returns the content area and the footer area. empty_note and wrapped_text wrap
 * text with the font and lay out the lines at a fixed pitch.
 */
#include "kv_core/font.hpp"
#include "kv_core/numeric.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::cx {

namespace {

constexpr float line_pitch = 10;
constexpr float note_pitch = 11;

std::int32_t wrap_width(float width) { return kv_core::numeric::saturate_cast<std::int32_t>(width); }

}  // namespace

PanelAreas Cx::screen_panel(std::string_view title, float width, float height) {
  const auto [window_w, window_h] = view.size;
  const auto [inset_left, inset_top, inset_right, inset_bottom] = view.insets;
  fill({0, 0, window_w, window_h}, menus::dim);

  // Centred in the safe area, 2 pixels from its edges.
  const auto place = [](float size, float lead, float trail, float wanted) {
    // For a 480-wide window with no insets and a wanted width of 300: available is 476, the panel
    // is 300, and its left edge is floor(0 + 2 + 88) = 90.
    const float available = std::max(std::max(size - lead - trail, 1.0f) - 4, 0.0f);
    const float panel = std::floor(std::min(wanted, available));
    return std::array{std::floor(lead + 2 + (available - panel) / 2), panel};
  };
  const auto [x, w] = place(window_w, inset_left, inset_right, width);
  const auto [y, h] = place(window_h, inset_top, inset_bottom, height);
  nine("ui_panel", {x, y, w, h}, 4);

  const Rect inner{x + 7, y + 7, std::max(w - 14, 0.0f), std::max(h - 14, 0.0f)};
  const float scale = large_touch_scale();
  const float header = menus::title_band(view);
  const float title_offset = scale == 2 ? 8 : 5;
  // The title is fitted to the inner width divided by scale, because the text is drawn at that
  // scale.
  text(fit(title, (inner.w - 2) / scale), {std::round(inner.x + 1), std::round(inner.y + title_offset - 3.5f * scale)},
       style::heading, scale, false);

  const float footer = std::min(menus::button_height(view), inner.h);
  // The content area starts below the title band, ends 8 pixels above the footer and is at least 1
  // high. The footer is one button height, capped at the inner height, and sits at the bottom.
  return {{inner.x, inner.y + header, inner.w, std::max(inner.h - header - footer - 8, 1.0f)},
          {inner.x, inner.y + inner.h - footer, inner.w, footer}};
}

void Cx::empty_note(Rect rect, std::span<const std::string_view> texts) {
  std::vector<std::string> lines;
  for (const std::string_view text : texts) {
    std::vector<std::string> wrapped = font.wrap(text, wrap_width(rect.w));
    std::move(wrapped.begin(), wrapped.end(), std::back_inserter(lines));
  }
  // The block of lines is centred vertically at an 11-pixel pitch; the first line is white and the
  // later ones use second_line.
  const float first = rect.y + (rect.h - note_pitch * static_cast<float>(lines.size())) / 2;
  for (std::size_t k = 0; k < lines.size(); ++k)
    label({rect.x, first + note_pitch * static_cast<float>(k), rect.w, 10}, lines[k],
          k == 0 ? style::white : menus::second_line);
}

float Cx::wrapped_text(std::string_view text, float x, float y, float width, kv_core::Color color) {
  // Wraps to a width of at least 8 and returns the height used, 10 per line, so callers can place
  // text below it.
  const std::vector<std::string> lines = font.wrap(text, wrap_width(std::fmax(width, 8)));
  for (std::size_t k = 0; k < lines.size(); ++k)
    out.text({lines[k], {std::round(x), std::round(y + line_pitch * static_cast<float>(k))}, color, 1, false});
  return line_pitch * static_cast<float>(lines.size());
}

}  // namespace kv_ui::cx
