/*
 * Draws an item stack as a centred item icon with its count at the lower right, and a progress bar
 * inside a field frame.
 */
#include "kv_core/font.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv_ui::cx {

void Cx::stack(Rect rect, const kv_core::item::ItemStack& stack) {
  // An empty count or item id 0 draws nothing.
  if (stack.count == 0 || stack.item == 0) return;
  const float size = menus::icon_size(std::min(rect.w, rect.h));
  const Rect icon{std::floor(rect.x + (rect.w - size) / 2), std::floor(rect.y + (rect.h - size) / 2), size, size};
  out.push(kv_core::ui2d::Paint::Item{stack.data, icon, stack.item});

  if (stack.count < 2) return;
  // Text scale is one step per 16 px of icon, at least 1: a 32 px icon gives k 2.
  const float k = std::max(std::floor(size / 16), 1.0f);
  char digits[4];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), stack.count).ptr;
  const std::string_view count(digits, static_cast<std::size_t>(written - digits));
  // The count's right edge sits k past the icon's right edge, with text_width scaled by k. Its top
  // sits 7k above one step below the icon's bottom.
  out.push(kv_core::ui2d::Paint::Text{count,
                                      {std::round(icon.x + size + k - k * text_width(count)),
                                       std::round(icon.y + size + k - 7 * k)},
                                      style::white,
                                      k,
                                      true});
}

void Cx::progress_bar(Rect rect, float fraction) {
  nine("ui_field", rect, 2);
  // NaN draws an empty bar, and other values are clamped to 0..1. For example, 0.5 on a rect 108
  // wide fills 52 px inside the 2 px frame.
  const float f = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0f, 1.0f);
  const float w = std::floor(f * std::max(rect.w - 4, 0.0f));
  fill({rect.x + 2, rect.y + 2, w, std::max(rect.h - 4, 0.0f)}, menus::progress_fill);
  fill({rect.x + 2, rect.y + 2, w, 1}, menus::progress_top);
}

}  // namespace kv_ui::cx
