#pragma once

// Shown when the player dies in a world.

#include "kv_ui/screen.hpp"

namespace kv_ui::screens::death {

class DeathScreen final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = true, .hides_hotbar = true}; }
};

}  // namespace kv_ui::screens::death
