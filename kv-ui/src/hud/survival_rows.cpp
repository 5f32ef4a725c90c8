/*
 * Draws the survival rows above the hotbar: an experience bar with its level number, ten-icon rows
 * for hearts and armour, and stamina and mana bars. Every function reads player state from
 * `*cx.view.world`, so a world must be present, and pushes its paint through `cx`. `xp_bar`
 * returns the y just above its own backing, so the caller can place the next row from that value.
 * Hearts and armour share one icon-row helper that turns a count of halves into full, half and
 * empty icons.
 */
#include "area.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/options.hpp"
#include "kv_core/survival.hpp"
#include "kv_core/weapons.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/hud/survival_rows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace kv_ui::hud {

using kv_core::Color;
using kv_core::ui2d::Rect;

namespace {

// The dark backing shared by the experience and stamina bars; only its alpha differs between
// callers.
constexpr Color row_backing(std::uint8_t alpha) { return Color::rgb(0x0c0812, alpha); }

void picture(cx::Cx& cx, std::string_view name, Rect rect) {
  // The image is tinted white, so it keeps its own colours.
  cx.out.push(kv_core::ui2d::Paint::Image{name, rect, std::nullopt, Color::rgb(0xffffff)});
}

// The largest level L with L² + 6L ≤ points, in whole numbers.
std::int64_t level_of(std::uint32_t points) {
  // L² + 6L ≤ p is the same as (L + 3)² ≤ p + 9, so √(p + 9) − 3 is a close first guess; the two
  // loops then correct any floating-point error. For 16 points, √25 − 3 = 2, start(2) = 16 fits
  // and start(3) = 27 does not, so the level is 2.
  auto level = kv_core::numeric::saturate_cast<std::int64_t>(std::sqrt(static_cast<double>(points) + 9)) - 3;
  const auto start = [](std::int64_t l) { return l * l + 6 * l; };
  while (level > 0 && start(level) > points) --level;
  while (start(level + 1) <= points) ++level;
  // With 0 points the guess is already 0 and start(1) = 7 is too big, so the result is 0.
  return std::max<std::int64_t>(level, 0);
}

// Ten icons of 9k from (x, y), overlapping by k: full while `value` holds
// two halves, half for one, else empty.
template <class Drop>
void icon_row(cx::Cx& cx, float x, float y, float k, std::int64_t value, const std::array<std::string_view, 3>& names,
              Drop&& drop) {
  for (int i = 0; i < 10; ++i) {
    // `left` is the number of halves still to show from icon i on. For a value of 7, icons 0–2 are
    // full, icon 3 is half and icons 4–9 are empty.
    const std::int64_t left = value - 2 * i;
    const std::string_view name = left >= 2 ? names[0] : left == 1 ? names[1] : names[2];
    // Icons step 8k apart but are 9k wide, which gives the k overlap; `drop(i)` moves a single
    // icon down.
    picture(cx, name, {x + 8 * k * static_cast<float>(i), y + drop(i), 9 * k, 9 * k});
  }
}

}  // namespace

float xp_bar(cx::Cx& cx, const HotbarLayout& hotbar, float k) {
  const std::uint32_t points = survival_of(*cx.view.world).experience;
  // The bar is 2k + 2 tall and its bottom sits 2 px above the hotbar's top.
  const float height = 2 * k + 2, y = hotbar.y0 - height - 2;
  cx.fill({hotbar.x0, y, hotbar.width, height}, row_backing(210));
  // The inner width leaves a 1-px border on each side; the fill is that width times the fraction
  // from `progress(points).first`, rounded down to whole pixels.
  const float fill = std::floor(std::max(hotbar.width - 2, 0.0f) * kv_core::survival::xp::progress(points).first);
  cx.fill({hotbar.x0 + 1, y + 1, fill, std::max(height - 2, 0.0f)}, Color::rgb(0xd69e38));
  // A 1-px lighter strip along the top edge of the fill.
  cx.fill({hotbar.x0 + 1, y + 1, fill, 1}, Color::rgb(0xf6cd6c));

  // Level 0 shows no number.
  if (const std::int64_t level = level_of(points); level >= 1) {
    const Number number(level);
    // The number is centred over the hotbar but never starts left of x0 + 85k.
    const float x =
        std::max(hotbar.x0 + std::floor((hotbar.width - k * cx.text_width(number.text())) / 2), hotbar.x0 + 85 * k);
    cx.out.text({number.text(), {std::round(x), std::round(y - 7 * k - 2)}, Color::rgb(0xfff6cc), k, true});
  }
  // The returned y lies one pixel above the backing, as the next row's baseline.
  return y - 1;
}

void hearts(cx::Cx& cx, float x, float y, float k) {
  const InWorld& world = *cx.view.world;
  const float health = world.health;
  // Health counts halves, rounded up and clamped to 0–20. 7.2 becomes 8 halves, which is four full
  // hearts. NaN or infinite health shows every heart empty.
  const std::int64_t halves =
      std::isfinite(health) ? kv_core::numeric::saturate_cast<std::int64_t>(std::ceil(std::clamp(health, 0.0f, 20.0f)))
                            : 0;
  static constexpr std::array<std::string_view, 3> plain = {"ui_heart_full", "ui_heart_half", "ui_heart_empty"};
  static constexpr std::array<std::string_view, 3> hard = {"ui_heart_hard_full", "ui_heart_hard_half",
                                                           "ui_heart_hard_empty"};
  // Hearts only shake at four halves (two hearts) or fewer, and never when reduce_motion is set.
  const bool jiggle = halves <= 4 && !cx.options.reduce_motion;
  // `beat` moves forward 12 times per second of the view clock.
  const auto beat = kv_core::numeric::saturate_cast<std::int64_t>(std::trunc(clock_of(cx.view) * 12));
  // (beat + 3i) % 4 == 0 is the same as i ≡ beat (mod 4). Beat 0 drops icons 0, 4 and 8 by k, and
  // beat 1 drops icons 1, 5 and 9, so the shake moves along the row.
  icon_row(cx, x, y, k, halves, survival_of(world).hardcore ? hard : plain,
           [&](int i) { return jiggle && (beat + 3 * i) % 4 == 0 ? k : 0.0f; });
}

void armour(cx::Cx& cx, float x, float y, float k, std::uint32_t points) {
  // With zero armour points no row is drawn at all, not even empty icons.
  if (points == 0) return;
  static constexpr std::array<std::string_view, 3> names = {"ui_armour_full", "ui_armour_half", "ui_armour_empty"};
  icon_row(cx, x, y, k, points, names, [](int) { return 0.0f; });
}

void stamina_bars(cx::Cx& cx, const HotbarLayout& hotbar, float k, float row_y) {
  const InWorld& world = *cx.view.world;
  const std::uint8_t mana = survival_of(world).mana;
  const bool tome = kv_core::weapons::is_item(cx.view.registry, inventory_of(world).held(), "spell_tome");
  // The bars are at least 5 px tall at any scale.
  const float height = std::max(std::floor(5 * k), 5.0f);
  // The width is 86k, capped at 45% of the hotbar, and each bar is right-aligned to the hotbar's
  // right edge.
  const float width = std::floor(std::min(86 * k, 0.45f * hotbar.width)), x = hotbar.x0 + hotbar.width - width;
  float y = row_y - 2;
  // Each call draws one bar at the current `y` and then moves `y` down by height + 1, so the bars
  // stack in the order they are called.
  const auto bar = [&](float value, std::uint32_t fill, std::uint32_t top) {
    cx.fill({x, y, width, height}, row_backing(215));
    // A NaN value draws an empty bar; any other value is clamped to 0–1 first.
    const float filled =
        std::floor(std::max(width - 2, 0.0f) * (std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f)));
    cx.fill({x + 1, y + 1, filled, std::max(height - 2, 0.0f)}, Color::rgb(fill));
    cx.fill({x + 1, y + 1, filled, 1}, Color::rgb(top));
    y += height + 1;
  };
  // An exhausted player always sees the stamina bar in its own colours, even when full. Otherwise
  // the bar is hidden once stamina reaches 0.995.
  if (world.exhausted)
    bar(world.stamina, 0xb05242, 0xd6806a);
  else if (world.stamina < 0.995f)
    bar(world.stamina, 0x68a03e, 0xaad06c);
  // The mana bar shows while mana is below 100, or at any level while a spell_tome is held; 100
  // mana fills it.
  if (mana < 100 || tome) bar(static_cast<float>(mana) / 100, 0x4062c4, 0x86a2ec);
}

}  // namespace kv_ui::hud
