/*
 * Lays out HUD text lines. `fit_coded_line` wraps a line at spaces to a pixel width and repeats a
 * leading § colour code at the start of every wrapped line. `centre_line` draws a fading caption
 * centred in the usable area on a backing, and `big_title` draws a large centred title, lowering
 * its scale until it fits. All positions come from `usable_area`, and pixel values are rounded
 * before drawing.
 */
#include "area.hpp"
#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/options.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/hud/text_lines.hpp"

#include <cmath>

namespace kv_ui::hud {

namespace lang = kv_core::lang;

std::vector<std::string> fit_coded_line(const kv_core::font::Font& font, std::string_view text, float width) {
  if (text.empty()) return {};
  // A line that already fits comes back as a single line, unchanged.
  if (static_cast<float>(font.width(text)) <= width) return {std::string(text)};
  // The section sign is two bytes; the code's character may be longer.
  std::string_view colour;
  // `end` starts one byte past the first byte of the code character. The loop then skips UTF-8
  // continuation bytes (10xxxxxx), so a multi-byte code character is kept whole in `colour`.
  if (text.starts_with("§") && text.size() > 2) {
    std::size_t end = 3;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) ++end;
    colour = text.substr(0, end);
  }
  std::vector<std::string> lines;
  // Words split on spaces, so a run of spaces collapses to one. A single word wider than `width`
  // is still put on a line of its own, unbroken.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string_view word = text.substr(start, end - start);
    at = end;
    if (!lines.empty()) {
      // The width test includes any colour prefix already on the line.
      std::string joined = lines.back() + ' ' + std::string(word);
      if (static_cast<float>(font.width(joined)) <= width) {
        lines.back() = std::move(joined);
        continue;
      }
    }
    // Only wrapped lines get `colour` added; the first line already starts with it, because the
    // code is part of the first word.
    lines.push_back((lines.empty() ? std::string() : std::string(colour)) + std::string(word));
  }
  return lines;
}

void centre_line(cx::Cx& cx, std::string_view text, float y, float fade) {
  // The negated comparison also skips a NaN fade.
  if (text.empty() || !(fade > 0.02f)) return;
  const Usable area = usable_area(cx.view);
  const style::Fitted shown = cx.fit(text, area.width - 8);
  const float x = area.left + std::floor((area.width - shown.width) / 2);
  // The backing extends 3 px past the text on each side and is 11 px tall. Its alpha is scaled by
  // the fade and by the user's text_backing option.
  cx.fill({x - 3, y - 2, shown.width + 6, 11}, backing(faded_alpha(200, fade * cx.options.text_backing)));
  cx.text(shown, {std::round(x), std::round(y)}, kv_core::Color::rgb(0xffffff, faded_alpha(255, fade)), 1, true);
}

void big_title(cx::Cx& cx, std::string_view text, float scale, float centre, float fade) {
  if (text.empty()) return;
  const Usable area = usable_area(cx.view);
  const float width = cx.text_width(text);
  while (scale > 1 && scale * width > 0.8f * area.width) scale -= 1;
  // The fit width is divided by scale because `fit` measures the text unscaled.
  const style::Fitted shown = cx.fit(text, (area.width - 12) / scale);
  const float x = std::round(area.left + std::floor((area.width - scale * shown.width) / 2));
  cx.text(shown, {x, std::round(centre - 3.5f * scale)}, kv_core::Color::rgb(0xffffff, faded_alpha(255, fade)), scale,
          true);
}

}  // namespace kv_ui::hud
