/*
 * Places the on-screen touch controls for the current view and returns them with the scale k it
 * used. Sizes grow with the points-per-GUI-pixel ratio and the button size setting. Controls are
 * lifted clear of the HUD and of its mirror image. The left-handed setting mirrors the pad and
 * side buttons while the top row stays centred. pad_direction turns a position on the pad into
 * forward and sideways steps.
 */
#include "kv_input/touch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv_input::touch {

namespace {

using actions::Action;

struct Usable {
  float width;
  float height;
};

Usable usable_area(const View& view) {
  // Each side is at least 1, so later sizes never go to zero or below.
  return {std::max(view.width - view.left - view.right, 1.0f), std::max(view.height - view.top - view.bottom, 1.0f)};
}

// Points per GUI pixel as the window reports them; not a positive finite
// number before the window has a scale.
float points_ratio(const View& view) { return std::max(view.scale_factor, 0.0f) / std::max(view.gui_scale, 1.0f); }

bool positive_finite(float v) { return std::isfinite(v) && v > 0; }

// Strict comparisons: rectangles that only share an edge do not overlap.
bool overlaps(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// The rectangle mirrored across the usable area.
Rect mirrored(Rect r, const View& view, float usable_width) {
  // Reflects about the centre of the usable area: with left 0 and width 1000, a rectangle at x 10
  // and 100 wide moves to x 890.
  return {2 * view.left + usable_width - r.x - r.w, r.y, r.w, r.h};
}

}  // namespace

actions::Action action_of(TouchButton button) {
  static constexpr std::array actions{Action::jump,      Action::sneak, Action::attack, Action::use,
                                      Action::tool_menu, Action::chat,  Action::emote,  Action::pause};
  // Indexed by the button's enum value, so this order must match TouchButton.
  return actions[static_cast<std::size_t>(button)];
}

const Rect* TouchLayout::button(TouchButton wanted) const {
  const auto found = std::ranges::find(buttons, wanted, &std::pair<TouchButton, Rect>::first);
  // nullptr when the layout has no such button, as with attack when there is neither crosshair nor
  // fighting.
  return found == buttons.end() ? nullptr : &found->second;
}

std::array<Rect, 2> default_hud(const View& view) {
  const auto [uw, uh] = usable_area(view);
  const float r = points_ratio(view);
  // The cell is 44 times the clamped ratio, rounded up and at least 20, or 44 before the window
  // has a scale.
  float cell = positive_finite(r) ? std::max(std::ceil(44 * std::clamp(r, 0.25f, 4.0f)), 20.0f) : 44;
  // It is then capped so eleven cells plus 14 fit the width, with a floor of 12: ratio 1.5 gives
  // 66, and a usable width of 500 caps it at 44.
  cell = std::max(std::min(cell, std::floor((uw - 14) / 11)), 12.0f);

  const float bar_width = 9 * cell + 2;
  // The hotbar is nine cells plus 2 wide, centred, and ends 1 above the usable bottom.
  const Rect hotbar{std::floor(view.left + (uw - bar_width) / 2), std::floor(uh + view.top - cell - 3), bar_width,
                    cell + 2};
  // The satchel is one cell plus 2 square, 5 to the right of the hotbar.
  const Rect satchel{hotbar.x + bar_width + 5, hotbar.y, cell + 2, cell + 2};
  return {hotbar, satchel};
}

TouchLayout layout(const View& view, const Settings& settings, const HostFlags& flags, std::span<const Rect> hud) {
  const auto [uw, uh] = usable_area(view);
  const float right = view.left + uw;
  const float bottom = view.top + uh;
  const float top = view.top;
  const float r = points_ratio(view);
  // The same clamped ratio as in default_hud, or 1 without a scale.
  const float k = positive_finite(r) ? std::clamp(r, 0.25f, 4.0f) : 1;
  const auto points = [k](float p) { return std::round(p * k); };
  // Button sizes scale with the setting but never fall below 44 before k: base 48 at size 0.7
  // gives 33.6, raised to 44, and at k 2 becomes 88.
  const auto size = [&](float base) { return std::round(std::max(base * settings.button_size, 44.0f) * k); };

  std::vector<Rect> obstacles;
  for (const Rect& rect : hud) {
    obstacles.push_back(rect);
    // The mirror image is added so the controls avoid the HUD for either hand.
    obstacles.push_back(mirrored(rect, view, uw));
  }
  // Moves a control up above every obstacle it overlaps, in one pass.
  const auto lift = [&](Rect& control) {
    for (const Rect& obstacle : obstacles)
      if (overlaps(control, obstacle)) control.y = obstacle.y - points(6) - control.h;
    control.y = std::round(std::max(control.y, top));
  };

  TouchLayout built;
  built.k = k;
  built.hud.assign(hud.begin(), hud.end());

  // The pad is three cells square; the cell is capped so the pad takes at most three quarters of
  // the usable height.
  const float m = std::max(std::min(size(48), std::floor(uh / 4)), 1.0f);
  built.pad = {view.left + points(10), bottom - points(10) - 3 * m, 3 * m, 3 * m};
  lift(built.pad);

  const float jump_side = size(64);
  // Jump's height is set only after sneak has been lifted.
  Rect jump{right - points(12) - jump_side, 0, jump_side, jump_side};
  const float sneak_side = size(52);
  // Sneak is centred under jump near the bottom corner.
  Rect sneak{jump.x + std::floor((jump_side - sneak_side) / 2), bottom - points(14) - sneak_side, sneak_side,
             sneak_side};
  lift(sneak);
  // Jump sits 10 scaled units above sneak, kept below the top.
  jump.y = std::max(sneak.y - points(10) - jump_side, top);
  built.buttons = {{TouchButton::jump, jump}, {TouchButton::sneak, sneak}};

  // Attack and use appear only with the crosshair or while fighting, with use lower and attack
  // just above it.
  if (settings.crosshair || flags[host_flag::fighting]) {
    const float side = size(56);
    Rect use{jump.x - points(14) - side, bottom - points(20) - side, side, side};
    lift(use);
    const Rect attack{use.x, std::max(use.y - points(10) - side, top), side, side};
    built.buttons.emplace_back(TouchButton::attack, attack);
    built.buttons.emplace_back(TouchButton::use, use);
  }
  // The tool menu sits centred above jump.
  if (flags[host_flag::tool_settings] || flags[host_flag::fighting]) {
    const float side = size(46);
    built.buttons.emplace_back(TouchButton::tool_menu, Rect{jump.x + std::floor((jump_side - side) / 2),
                                                            std::max(jump.y - points(12) - side, top), side, side});
  }

  if (settings.left_handed) {
    // Mirroring happens before the top row is added, so that row is left alone.
    built.pad = mirrored(built.pad, view, uw);
    for (auto& [button, rect] : built.buttons) rect = mirrored(rect, view, uw);
  }

  // The top row stays where it is for either hand.
  const float side = size(44);
  // Chat, emote and pause sit in a row centred on the usable area, one button plus 8 scaled units
  // apart.
  const float centre = std::floor(view.left + uw / 2 - side / 2);
  const float step = points(8) + side;
  const float row_y = top + points(4);
  built.buttons.emplace_back(TouchButton::chat, Rect{centre - step, row_y, side, side});
  built.buttons.emplace_back(TouchButton::emote, Rect{centre, row_y, side, side});
  built.buttons.emplace_back(TouchButton::pause, Rect{centre + step, row_y, side, side});
  return built;
}

PadDirection pad_direction(Rect pad, std::array<float, 2> position) {
  const float dx = position[0] - (pad.x + pad.w / 2);
  const float dy = position[1] - (pad.y + pad.h / 2);
  // The dead zone is a tenth of the pad width around its centre: a pad 300 wide ignores touches
  // within 30.
  if (std::hypot(dx, dy) < pad.w / 3 * 0.3f) return {};
  // Degrees from straight up, positive to the right.
  const float a = std::atan2(dx, -dy) * 180 / std::numbers::pi_v<float>;
  const float turn = std::abs(a);
  PadDirection direction;
  // Forward within 65 degrees of up, backward past 115, and neither in between.
  direction.forward = turn < 65 ? 1 : turn > 115 ? -1 : 0;
  // Sideways between 25 and 155 degrees; a touch to the right gives -1, so at 45 degrees the
  // result is forward 1 and sideways -1.
  if (turn > 25 && turn < 155) direction.sideways = a > 0 ? -1 : 1;
  return direction;
}

}  // namespace kv_input::touch
