/*
 * Draws the marks around the window's centre: the weapon crosshair, the hit marker, damage
 * numbers, the ammo counter and the charge bar. It also draws the full-window effects: the scope
 * lens mask, the hurt vignette and the boss bar. Each function reads only its arguments and
 * cx.view, and clamps or skips non-finite inputs. Each one paints straight into cx, so the order
 * in which callers invoke them decides what lies on top.
 */
#include "area.hpp"
#include "kv_core/numeric.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/hud/marks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

namespace kv_ui::hud {

using kv_core::Color;
using kv_core::ui2d::Rect;

namespace {

constexpr Color stroke = Color::rgb(0xf4eede);
constexpr Color dark = Color::rgb(0x0a080e, 170);

// The whole window's centre, where the crosshair pieces meet.
std::array<float, 2> centre_of(const cx::Cx& cx) {
  // Flooring keeps every mark on whole pixels; a 641-wide window centres at 320.
  return {std::floor(cx.view.size[0] / 2), std::floor(cx.view.size[1] / 2)};
}

// 0 to 1; 0 when not a number.
float unit(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180; }

// A mark fading out as it ages from 0 to 1.
Color aged(std::uint32_t rgb, float age) { return Color::rgb(rgb, faded_alpha(255, 1 - age * age)); }

void mark_text(cx::Cx& cx, std::string_view text, float x, float y, Color color) {
  cx.out.text({text, {x, y}, color, 1, true});
}

}  // namespace

void weapon_crosshair(cx::Cx& cx, const WeaponView& weapon) {
  const auto [x, y] = centre_of(cx);
  // The bracket form is a hollow 8 by 8 square and skips both the spread arms and the centre dot.
  if (weapon.bracket) {
    for (const Rect r : {Rect{x - 4, y - 4, 8, 1}, Rect{x - 4, y + 3, 8, 1}, Rect{x - 4, y - 3, 1, 6},
                         Rect{x + 3, y - 3, 1, 6}})
      cx.fill(r, stroke);
    return;
  }
  const float height = cx.view.size[1];
  // The gap maps the spread angle onto the screen as a fraction of the half field of view, then
  // adds 2. For example, with height 400, spread 3 and fov 70: 400 * tan 3° / tan 35° * 0.5 + 2 ≈
  // 17, which lies inside the range 2 to 80.
  const float spread = std::isfinite(weapon.spread) ? std::clamp(weapon.spread, 0.0f, 30.0f) : 0.0f;
  const float half_fov = (std::isfinite(weapon.fov) ? std::clamp(weapon.fov, 5.0f, 140.0f) : 70.0f) / 2;
  // Under 10 pixels the upper bound would fall below the lower one.
  const float gap = !(height >= 10) ? 2.0f
                                    : std::round(std::clamp(
                                          height * std::tan(radians(spread)) / std::tan(radians(half_fov)) * 0.5f + 2,
                                          2.0f, height * 0.2f));
  // Each arm is a 4-pixel stroke over a 6 by 3 dark backing that extends one pixel beyond it on
  // every side.
  const struct {
    Rect stroke, backing;
  } arms[] = {
      {{x - gap - 4, y, 4, 1}, {x - gap - 5, y - 1, 6, 3}},
      {{x + gap + 1, y, 4, 1}, {x + gap, y - 1, 6, 3}},
      {{x, y - gap - 4, 1, 4}, {x - 1, y - gap - 5, 3, 6}},
      {{x, y + gap + 1, 1, 4}, {x - 1, y + gap, 3, 6}},
  };
  for (const auto& arm : arms) {
    cx.fill(arm.backing, dark);
    cx.fill(arm.stroke, stroke);
  }
  // The centre dot shows until aim reaches 0.5, and also when aim is not a number.
  if (!std::isfinite(weapon.aim) || std::clamp(weapon.aim, 0.0f, 1.0f) < 0.5f) cx.fill({x, y, 1, 1}, stroke);
}

void hit_marker(cx::Cx& cx, const WeaponView& weapon) {
  // hit_kind 2 draws no marker. A kill picks its own colour and one extra dot per stroke, and an
  // odd hit_kind picks a second colour.
  if (weapon.hit_kind == 2) return;
  const auto [x, y] = centre_of(cx);
  const float age = unit(weapon.hit_age);
  const Color color = aged(weapon.killed ? 0xe86a78 : (weapon.hit_kind & 1) != 0 ? 0xf6ce68 : 0xf4eede, age);
  // The strokes slide outwards as the mark ages: the first dot sits 5 from the centre at age 0 and
  // 9 at age 1.
  const float dots = weapon.killed ? 4 : 3, start = std::round(4 * age) + 5;
  // Up-left, up-right, down-left, down-right, each stroke's dots outwards;
  // a stroke going back starts one pixel nearer so that the four sit evenly.
  const auto out_from = [](float centre, float o, bool back) { return back ? centre + 1 - o : centre + o; };
  // For example, with centre 100 and o 5, a forward dot lands on 105 and a backward one on 96. The
  // backward dot is 5 from pixel 101, matching the forward dot's 5 from 100.
  for (const auto& [back_x, back_y] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}})
    for (float o = start; o < start + dots; ++o) cx.fill({out_from(x, o, back_x), out_from(y, o, back_y), 1, 1}, color);
}

void damage_numbers(cx::Cx& cx, const WeaponView& weapon) {
  const float x = std::round(std::floor(cx.view.size[0] / 2) + 16), middle = std::floor(cx.view.size[1] / 2);
  // Only the four newest marks show, the newest lowest and each older one 9 higher. A non-finite
  // value is skipped, but its row stays empty.
  const std::size_t shown = std::min<std::size_t>(weapon.damage.size(), 4);
  for (std::size_t k = 0; k < shown; ++k) {
    const DamageMark& mark = weapon.damage[weapon.damage.size() - 1 - k];
    if (!std::isfinite(mark.value)) continue;
    const float age = unit(mark.age);
    // Room for the digits of the largest float.
    std::array<char, 48> digits;
    // Values under 9.95 show one decimal and larger ones are rounded to whole numbers, so 3.14
    // shows as 3.1 and 9.96 as 10 rather than 10.0.
    const auto written =
        mark.value < 9.95f
            ? std::to_chars(digits.data(), digits.data() + digits.size(), mark.value, std::chars_format::fixed, 1)
            : std::to_chars(digits.data(), digits.data() + digits.size(), std::round(mark.value),
                            std::chars_format::fixed, 0);
    const std::string_view text(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
    // A mark rises by up to 6 pixels while it fades, as its age goes from 0 to 1.
    mark_text(cx, text, x, std::round(middle - 4 - 9 * static_cast<float>(k) - std::round(6 * age)),
          aged(0xf4eede, age));
  }
}

void ammo_counter(cx::Cx& cx, const WeaponView& weapon) {
  if (weapon.bracket) return;
  const float x = std::floor(cx.view.size[0] / 2), y = std::floor(cx.view.size[1] / 2 + 22);
  // While reloading, a 28-wide progress bar replaces the counter; a non-finite progress leaves
  // only the bar's backing.
  if (weapon.reloading != 0) {
    const float left = x - 14;
    cx.fill({left - 1, y + 2, 30, 4}, dark);
    if (std::isfinite(weapon.reload_progress))
      cx.fill({left, y + 3, std::floor(28 * std::clamp(weapon.reload_progress, 0.0f, 1.0f)), 2}, stroke);
    return;
  }
  const Number loaded(weapon.loaded);
  // The buffer starts as ' / --'. With a reserve, to_chars writes the number over the dashes from
  // index 3, so 120 gives ' / 120'; without a reserve the first 5 characters are used.
  std::array<char, 24> rest{' ', '/', ' ', '-', '-'};
  const char* end = weapon.no_reserve ? rest.data() + 5
                                      : std::to_chars(rest.data() + 3, rest.data() + rest.size(), weapon.reserve).ptr;
  const std::string_view reserve(rest.data(), static_cast<std::size_t>(end - rest.data()));
  const float first = cx.text_width(loaded.text()), second = cx.text_width(reserve);
  // The loaded count and the reserve are centred together as one run of text.
  const float left = std::floor(x - (first + second) / 2);
  // With a magazine of 30, 7 loaded counts as low since 4 * 7 = 28 is no more than 30, while 8
  // loaded does not.
  const bool low = weapon.magazine >= 4 * static_cast<std::uint32_t>(weapon.loaded);  // a quarter or less left
  mark_text(cx, loaded.text(), left, y, low ? Color::rgb(0xe87c70) : Color::rgb(0xffffff));
  mark_text(cx, reserve, std::round(left + first), y, Color::rgb(0xa8a2ac));
}

void charge_bar(cx::Cx& cx, float charge) {
  if (!(charge >= 0.05f)) return;  // a NaN charge too
  const float x = std::floor((cx.view.size[0] - 24) / 2), y = std::floor(cx.view.size[1] / 2 + 11);
  cx.fill({x - 1, y - 1, 26, 4}, Color::rgb(0x0a080e, 150));
  // Below 0.55 the fill uses one colour, from 0.55 a second and at 1 or more a third. The notch 13
  // pixels in is floor(24 * 0.55).
  const std::uint32_t fill = charge >= 1 ? 0xfff0c4 : charge >= 0.55f ? 0xf4ce78 : 0xc4bec8;
  cx.fill({x, y, std::floor(24 * std::min(charge, 1.0f)), 2}, Color::rgb(fill));
  cx.fill({x + 13, y - 2, 1, 6}, Color::rgb(0x0a080e, 200));  // the 0.55 point
}

void overlay(cx::Cx& cx) {
  using kv_core::numeric::saturate_cast;
  const float width = cx.view.size[0], height = cx.view.size[1];
  // The mask is painted in square blocks of c pixels, about a ninetieth of the height; a 720-high
  // window gives c = 8 and 90 rows.
  const float c = std::max(std::round(height / 90), 1.0f);
  const auto rows = saturate_cast<std::int32_t>(std::ceil(height / c));
  const auto columns = saturate_cast<std::int32_t>(std::ceil(width / c));
  // A zero or negative height leaves rows under 1, and nothing is drawn.
  if (rows < 1) return;
  const float centre = std::round(width / c / 2), middle = std::round(height / c / 2);
  // Radius, centre and middle are measured in blocks, not pixels.
  const float radius = std::floor(std::min(width, height) / c / 2) - 1;
  const Color outside = Color::rgb(0x08060a);
  // The rims from the edge of the lens inwards: outer and inner radius, left and right colour.
  const struct {
    float outer, inner;
    std::uint32_t left, right;
  } rims[] = {{radius, radius - 1, 0x301e12, 0x1e120c},
              {radius - 1, radius - 3, 0xd4a24e, 0x92642e},
              {radius - 3, radius - 4, 0xfcda84, 0xb2803c},
              {radius - 4, radius - 5, 0x54361c, 0x3a2414}};

  for (std::int32_t i = 0; i < rows; ++i) {
    const float y = c * static_cast<float>(i), dy = std::abs(static_cast<float>(i) + 0.5f - middle);
    // half gives the rounded half-width, in blocks, of a circle of radius r at this row's distance
    // dy from the middle, or 0 where the row misses the circle.
    const auto half = [&](float r) { return r > dy ? std::round(std::sqrt(r * r - dy * dy)) : 0.0f; };
    const auto run = [&](float from, float to, Color color) {
      if (to > from) cx.fill({c * from, y, c * (to - from), c}, color);
    };
    // A row wholly outside the lens is filled across. Any other row fills the two sides outside
    // the circle and then the rims.
    if (radius <= dy) {
      cx.fill({0, y, c * static_cast<float>(columns), c}, outside);
      continue;
    }
    run(0, centre - half(radius), outside);
    run(centre + half(radius), static_cast<float>(columns), outside);
    // Each rim is a pair of runs between its outer and inner circle, using the table's left and
    // right colours; inner rims skip rows beyond their outer circle.
    for (const auto& rim : rims) {
      if (&rim != rims && !(rim.outer > dy)) continue;  // the outermost rim is always drawn
      run(centre - half(rim.outer), centre - half(rim.inner), Color::rgb(rim.left));
      run(centre + half(rim.inner), centre + half(rim.outer), Color::rgb(rim.right));
    }
  }
}

void hurt_vignette(cx::Cx& cx, float hurt) {
  if (!std::isfinite(hurt)) return;
  // Alpha scales with strength up to 170; a strength under 0.02 draws nothing.
  const float strength = std::clamp(hurt, 0.0f, 1.0f);
  if (strength < 0.02f) return;
  const float width = cx.view.size[0], height = cx.view.size[1];
  const auto alpha = kv_core::numeric::saturate_cast<std::uint8_t>(std::trunc(170 * strength));
  const Color full = Color::rgb(0x8c080c, alpha), clear = Color::rgb(0x8c080c, 0);
  // The top and bottom bands, each 22% of the height, fade from full at the window edge to clear.
  const float band = std::round(0.22f * height);
  cx.out.push(kv_core::ui2d::Paint::Gradient{{0, 0, width, band}, full, clear});
  cx.out.push(kv_core::ui2d::Paint::Gradient{{0, height - band, width, band}, clear, full});
  // Overlapping side bands darken the edges in steps.
  const float side = std::round(0.09f * width);
  const Color step = Color::rgb(0x8c080c, static_cast<std::uint8_t>(alpha / 7));
  // Six side fills shrink in width from 9% of the window down to a sixth of that, and each adds
  // alpha / 7. The outermost strip therefore carries all six, 6 * 24 at full strength.
  for (float k = 6; k >= 1; --k) {
    const float w = std::round(side * k / 6);
    cx.fill({0, 0, w, height}, step);
    cx.fill({width - w, 0, w, height}, step);
  }
}

void boss_bar(cx::Cx& cx, const BossBar& boss) {
  const Usable area = usable_area(cx.view);
  // The bar is half the usable width, held between 120 and 220 but never wider than the area less
  // 8; an 800-wide area gives 220 and a 200-wide one 120.
  const float width = std::floor(std::min(std::clamp(area.width / 2, 120.0f, 220.0f), area.width - 8));
  const float x = area.left + std::floor((area.width - width) / 2), top = area.top;
  const style::Fitted name = cx.fit(boss.name, width);
  cx.text(name, {std::round(x + std::floor((width - name.width) / 2)), std::round(top + 4)}, Color::rgb(0xffffff), 1,
          true);
  cx.nine("ui_field", {x, top + 15, width, 8}, 2);
  if (std::isfinite(boss.fill)) {
    // kinds 1 and 2 pick their own colours and any other kind a third. The fill's width is rounded
    // up, so a small positive fill still shows a pixel when the bar has room.
    const std::uint32_t colour = boss.kind == 1 ? 0x866cb2 : boss.kind == 2 ? 0xa85ca0 : 0xc04c54;
    cx.fill({x + 2, top + 17, std::ceil(std::max(width - 4, 0.0f) * std::clamp(boss.fill, 0.0f, 1.0f)), 4},
            Color::rgb(colour));
  }
  const Color mark = Color::rgb(0x18101e, 200);
  // Two dark notches split the bar into thirds.
  cx.fill({std::floor(x + 2 + (width - 4) / 3), top + 17, 1, 4}, mark);
  cx.fill({std::floor(x + 2 + 2 * (width - 4) / 3), top + 17, 1, 4}, mark);
}

}  // namespace kv_ui::hud
