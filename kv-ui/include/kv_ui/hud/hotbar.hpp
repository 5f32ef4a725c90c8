#pragma once

// Where the hotbar sits at the bottom of the usable area, worked out each
// pass for the hotbar and the survival rows stacked over it.

#include "kv_core/ui2d.hpp"

namespace kv_ui {
struct GameView;
}

namespace kv_ui::hud {

struct HotbarLayout {
  bool touch = false;
  kv_core::ui2d::Rect satchel{};  // on touch, right of the hotbar
  float cell = 20;              // a cell's side
  float x0 = 0, y0 = 0;         // the hotbar's top left
  float width = 0;              // nine cells and a pixel each side
  float height = 0;             // a cell and a pixel each side
  kv_core::ui2d::Rect offhand{};  // left of the hotbar
};

HotbarLayout hotbar_layout(const GameView& view);

}  // namespace kv_ui::hud
