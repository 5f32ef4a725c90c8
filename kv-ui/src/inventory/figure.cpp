/*
 * Draws the player figure in the inventory. Its head turns toward the hovered point, or the pad's
 * focused widget, and a horizontal drag spins it. FigureTurn keeps the drag's start and the
 * accumulated yaw between frames.
 */
#include "kv_core/options.hpp"
#include "kv_core/player.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/inventory/gestures.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv_ui::cx {

namespace {

// "figure" in ASCII: no slot or catalog cell uses it.
constexpr WidgetId figure_id = 0x6669'6775'7265;

float degrees_atan(float ratio) { return std::atan(ratio) * 180 / std::numbers::pi_v<float>; }

}  // namespace

void Cx::player_figure(Rect rect, inventory::FigureTurn& turn) {
  nine("ui_field", rect, 2);
  region(figure_id, rect);  // a drag that starts on the figure stays with it

  std::optional<std::array<float, 2>> target;
  if (view.input_mode == input_mode::pad) {
    if (const std::optional<Rect> focused = focused_rect())
      target = std::array{focused->x + focused->w / 2, focused->y + focused->h / 2};
  } else {
    target = ui.hover;
  }
  // Without a target the figure faces 18 degrees. With one, yaw and pitch follow the target from a
  // point a quarter down the rect, damped by 0.5 and 0.3. A target 50 to the right gives atan(1) =
  // 45 degrees, so a yaw of 22.5.
  float yaw = 18, pitch = 0;
  if (target) {
    const float eye_x = rect.x + rect.w / 2, eye_y = rect.y + rect.h / 4;
    yaw = degrees_atan(((*target)[0] - eye_x) / 50) * 0.5f;
    pitch = degrees_atan(((*target)[1] - eye_y) / 50) * 0.3f;
  }

  const auto dragging = std::ranges::find(ui.pointers, std::optional(figure_id), &state::Pointer::captured);
  if (dragging != ui.pointers.end()) {
    // A new drag records its start and the yaw in force at that moment.
    if (!turn.tracking || turn.pointer != dragging->id) {
      turn.tracking = true;
      turn.pointer = dragging->id;
      turn.start_x = dragging->start[0];
      turn.base = turn.total_yaw;
    }
    // Subtracting yaw makes total_yaw equal base plus four times the drag distance while dragging:
    // a base of 30 dragged by 10 gives 70.
    turn.turn = turn.base + (dragging->position[0] - turn.start_x) * 4 - yaw;
  } else {
    // After release, turn is kept, so head tracking adds on top of the spun angle.
    turn.tracking = false;
  }
  turn.total_yaw = yaw + turn.turn;

  kv_core::ui2d::Paint::Figure figure;
  if (view.world) {
    const kv_core::player::Inventory empty;
    const kv_core::player::Inventory& inventory = view.world->inventory ? *view.world->inventory : empty;
    if (const std::optional<kv_core::item::ItemStack> held = inventory.held()) figure.held = held->item;
    figure.worn = kv_core::wear::shown(inventory.worn);
  }
  figure.rect = {rect.x + 2, rect.y + 2, rect.w - 4, rect.h - 4};
  figure.yaw = turn.total_yaw;
  figure.pitch = pitch;
  figure.skin = menus::figure_skin(options, view.content);
  out.push(figure);
}

}  // namespace kv_ui::cx
