#include "kv_ui/screens/death.hpp"

#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv_ui::screens::death {

namespace {

constexpr kv_core::Color wash = kv_core::Color::rgb(0x2C0E22, 170);

// The buttons wait this long after the screen opens, so that a click meant
// for the game does not leave the world at once.
constexpr double opening_pause = 0.8;
// And the first one this long after each use, so that one death asks once.
constexpr double respawn_pause = 4;

constexpr cx::WidgetId come_back_id = 0x6465'6174'6800'0001;
constexpr cx::WidgetId leave_id = 0x6465'6174'6800'0002;

}  // namespace

void DeathScreen::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  if (!opened_) opened_ = view.clock;
  if (view.world && !(view.world->health <= 0)) {  // alive again; NaN counts as alive, as for the Ui
    cx.shared.commands.push_back({screen::Command::Pop});
    return;
  }

  const bool one_life = view.world && view.world->survival && view.world->survival->one_life;
  const bool guest = view.world && view.world->on_server && !view.world->hosting;

  cx.fill({0, 0, view.size[0], view.size[1]}, wash);
  const cx::Rect area = menus::usable_area(view);
  const float b = menus::button_height(view);
  const float width = std::min(menus::touch(view) ? 240.0f : 200.0f, area.w - 8);
  const float x = std::floor(area.x + (area.w - width) / 2);
  const float y = std::floor(area.y + (area.h - (2 * b + 52)) / 2);

  const style::Fitted heading = cx.fit("You Died", std::numeric_limits<float>::infinity());
  cx.out.text({heading.str(), {std::round(x + std::floor((width - 2 * heading.width) / 2)), y}, style::white, 2, true});
  if (one_life) cx.label({x, y + 22, width, 10}, "This world gives only one life.", menus::grey_note);

  const bool settled = view.clock - *opened_ >= opening_pause;
  const bool come_back_ready = settled && (!last_respawn_ || view.clock - *last_respawn_ >= respawn_pause);
  cx.default_focus(come_back_id);
  if (cx.button_if(come_back_id, {x, y + 46, width, b}, one_life ? "Spectate World" : "Respawn", come_back_ready)) {
    last_respawn_ = view.clock;
    cx.action({UiActionKind::Respawn});
  }
  if (cx.button_if(leave_id, {x, y + 46 + b + 6, width, b}, guest ? "Disconnect" : "Save and Quit to Title",
                   settled)) {
    cx.action({UiActionKind::QuitToTitle});
    cx.shared.commands.push_back({screen::Command::Clear});
  }
}

}  // namespace kv_ui::screens::death
