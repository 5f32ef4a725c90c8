/*
 * Shows a sliding toast for each goal the player has made, one at a time and in the order they
 * were made. `goal_toasts` must run every frame: it compares the world's goal list with
 * `state.goals_seen`, ends the toast after `shown_for` seconds and then starts one for the next
 * unseen goal. `draw_toast` renders the panel at its slide position.
 */
#include "area.hpp"
#include "frame_parts.hpp"
#include "kv_core/lang.hpp"
#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/hud/goals.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::hud {

using kv_core::Color;

namespace {

// A toast stays `shown_for` seconds in total, and slides in and out over `slide` seconds at each
// end.
constexpr double shown_for = 3.6, slide = 0.22;  // seconds
constexpr std::string_view heading = "Advancement made";

void draw_toast(cx::Cx& cx, const Toast& toast, double clock) {
  const Goal& goal = goals[toast.goal];
  const Usable area = usable_area(cx.view);
  double shown = 1;
  if (!cx.options.reduce_motion) {
    const double since = clock - toast.start;
    // `shown` rises from 0 to 1 over the first 0.22 s and falls over the last 0.22 s. At 0.11 s it
    // is 0.5, and the cubic ease-out below turns that into 0.875.
    shown = std::clamp(std::min(since, shown_for - since) / slide, 0.0, 1.0);
  }
  const auto eased = static_cast<float>(1 - std::pow(1 - shown, 3));
  // The panel fits the wider of the two lines plus 36 px for the icon and padding, capped at the
  // usable width minus 8.
  const float width = std::ceil(std::min(
      std::max(cx.text_width(kv_core::lang::tr(heading)), cx.text_width(kv_core::lang::tr(goal.title))) + 36,
      area.width - 8));
  const bool boss = survival_of(*cx.view.world).boss_bar.has_value();
  // The toast moves down to clear the touch controls or a boss bar.
  const float y = area.top + (cx.view.input_mode == input_mode::touch ? 40.0f : boss ? 27.0f : 4.0f);
  // At eased 0 the panel lies just past the right edge; at eased 1 it sits fully inside with a
  // 4-px margin.
  const float x = std::round(area.left + area.width - 4 - eased * width);

  cx.panel({x, y, width, 28});
  // The icon is drawn only when the registry knows the goal's item key.
  if (const auto icon = cx.view.registry.item_id(goal.icon)) cx.stack({x + 5, y + 5, 18, 18}, {*icon, 1, std::nullopt});
  cx.text(cx.fit(heading, width - 32), {x + 27, y + 6}, Color::rgb(0x46662c), 1, false);
  cx.text(cx.fit(goal.title, width - 32), {x + 27, y + 16}, Color::rgb(0x3a3240), 1, false);
}

}  // namespace

void goal_toasts(HudState& state, cx::Cx& cx) {
  const std::span<const std::uint8_t> made = survival_of(*cx.view.world).goals;
  const double clock = clock_of(cx.view);
  if (made.size() < state.goals_seen) {  // a new world, or the goals were reset
    state.goals_seen = 0;
    state.toast.reset();
  }
  if (state.toast && clock - state.toast->start >= shown_for) state.toast.reset();
  if (!state.toast && state.goals_seen < made.size()) {
    // The sound plays once per toast, when the toast starts.
    state.toast = Toast{made[state.goals_seen], clock};
    ++state.goals_seen;
    cx.sound("ui.toast");
  }
  // A goal the table does not know takes its turn unseen.
  if (state.toast && state.toast->goal < goals.size()) draw_toast(cx, *state.toast, clock);
}

}  // namespace kv_ui::hud
