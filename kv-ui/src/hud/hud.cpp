#include "kv_ui/hud.hpp"

#include "area.hpp"
#include "frame_parts.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/survival.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/hud/marks.hpp"
#include "kv_ui/hud/survival_rows.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv_ui::hud {

using kv_core::Color;
using kv_core::ui2d::Rect;

namespace {

constexpr std::uint8_t spectator = 3;

// The tint, the scope mask, the dark wash and the hurt vignette, drawn even
// while the rest of the display is hidden.
void washes(cx::Cx& cx, const InWorld& world) {
  const Rect window{0, 0, cx.view.size[0], cx.view.size[1]};
  if (world.tinted) {
    Color tint = Color::rgb(0x183670, 96);
    if (world.tint) {
      // Close to 0.45 of each component.
      const auto dim = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 29493u / 65536u); };
      tint = Color::rgba(dim((*world.tint)[0]), dim((*world.tint)[1]), dim((*world.tint)[2]), 96);
    }
    cx.fill(window, tint);
  }
  if (world.scoped) overlay(cx);
  if (world.dark_wash > 0)
    cx.fill(window, Color::rgb(0x160e1e, kv_core::numeric::saturate_cast<std::uint8_t>(
                                             std::trunc(std::min(world.dark_wash, 1.0f) * 214))));
  hurt_vignette(cx, world.hurt);
}

// Notes when the selected slot or the item in it changes, for the held
// item's name; the first pass in a world shows no name.
void track_held(HudState& state, const GameView& view) {
  const kv_core::player::Inventory& inventory = inventory_of(*view.world);
  const std::optional<kv_core::item::ItemStack> held = inventory.held();
  const Tracked now{inventory.selected, held ? held->item : std::uint16_t{0}};
  if (state.tracked == now) return;
  state.held_change = state.tracked ? clock_of(view) : -std::numeric_limits<double>::infinity();
  state.tracked = now;
}

void crosshair(cx::Cx& cx, const InWorld& world) {
  if (world.weapon) {
    if (!world.scoped) weapon_crosshair(cx, *world.weapon);
    hit_marker(cx, *world.weapon);
    damage_numbers(cx, *world.weapon);
    ammo_counter(cx, *world.weapon);
    return;
  }
  // On touch the player builds by tapping the world unless they chose the crosshair.
  if (world.scoped || (cx.view.input_mode == input_mode::touch && !cx.options.touch_crosshair)) return;
  cx.icon("ui_crosshair", {0, 0, cx.view.size[0], cx.view.size[1]}, 1);
  charge_bar(cx, world.charge);
}

// The rows over the hotbar in survival and adventure; gives the height the
// lines above them end at.
float survival_rows(cx::Cx& cx, const HotbarLayout& hotbar) {
  const float k = hotbar.cell < 36 ? 1.0f : 2.0f;
  const float row = xp_bar(cx, hotbar, k) - 9 * k;
  hearts(cx, hotbar.x0 + 1, row, k);
  stamina_bars(cx, hotbar, k, row);
  const kv_core::player::Inventory& inventory = inventory_of(*cx.view.world);
  const std::uint32_t points = kv_core::survival::record::armour_points(cx.view.registry, inventory.worn);
  if (points == 0) return row - 3;
  armour(cx, hotbar.x0 + 1, row - 10 * k, k, points);
  return row - 10 * k - 3;
}

// The hint, the held item's name and the message, stacking upwards from
// `y`; gives the height the last one starts at.
float lines_above(HudState& state, cx::Cx& cx, float y, bool spectating) {
  const InWorld& world = *cx.view.world;
  const Usable area = usable_area(cx.view);
  float width = area.width - 8;
  if (cx.view.input_mode == input_mode::touch) {
    // Clear of the touch buttons on both sides.
    const float buttons = 3 * std::max(48 * std::clamp(cx.options.button_size, 0.7f, 1.6f), 44.0f) + 14;
    width = std::max(area.width - 2 * cx.view.pixel * buttons, 0.35f * area.width);
  }
  const auto stack_up = [&](std::span<const std::string> lines, float fade) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      y -= 11;
      centre_line(cx, *line, y, fade);
    }
  };
  if (!spectating && !world.hint.empty())
    stack_up(state.hint.get(cx.font, world.hint, cx.view.input_mode, cx.options, width, Breaking::hint), 1);

  const double since = clock_of(cx.view) - state.held_change;
  const std::uint16_t held = state.tracked ? state.tracked->item : 0;
  const auto& items = cx.view.registry.items;
  if (!spectating && since < 2 && held != 0 && held < items.size()) {
    y -= 11;
    centre_line(cx, items[held].display_name, y, static_cast<float>(std::min((2 - since) / 0.4, 1.0)));
  }
  if (world.message)
    stack_up(state.message.get(cx.font, *world.message, cx.view.input_mode, cx.options, width, Breaking::message),
             world.message_fade);
  return y;
}

void titles(cx::Cx& cx, const InWorld& world) {
  if (!world.title || !(world.title_fade > 0.02f)) return;
  const Usable area = usable_area(cx.view);
  const float middle = area.top + area.height / 2;
  big_title(cx, *world.title, 4, middle - 30, world.title_fade);
  if (world.subtitle) big_title(cx, *world.subtitle, 2, middle + 2, world.title_fade);
}

}  // namespace

void draw(HudState& state, cx::Cx& cx, Mode mode) {
  if (!cx.view.world) return;
  const InWorld& world = *cx.view.world;
  washes(cx, world);
  track_held(state, cx.view);
  if (world.hud_hidden) return;

  const HotbarLayout hotbar = hotbar_layout(cx.view);
  if (mode.no_screen && !world.crosshair_hidden) crosshair(cx, world);

  float chat_bottom = hotbar.y0;
  if (mode.hotbar_allowed) {
    const bool spectating = world.game_mode == spectator;
    float y = hotbar.y0 - 4;
    if (!spectating) {
      hotbar_cells(cx, hotbar);
      if (world.game_mode == 1 || world.game_mode == 2) y = survival_rows(cx, hotbar);
    }
    chat_bottom = lines_above(state, cx, y, spectating) - 2;
  }
  if (mode.chat_allowed) chat_lines(cx, state.chat, std::min(chat_bottom, hotbar.y0 - 33) - 3);
  scoreboard(cx);
  details(cx);
  titles(cx, world);
  if (const auto& boss = survival_of(world).boss_bar) boss_bar(cx, *boss);
  survival::effects_list(cx);
  goal_toasts(state, cx);
  player_list(cx);
}

}  // namespace kv_ui::hud
