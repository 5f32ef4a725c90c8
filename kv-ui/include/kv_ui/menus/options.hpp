#pragma once

// The options screen, opened from the title or over a world.
// Stands in its opening state until the screen is built: draws nothing,
// and the back request closes it.

#include "kv_ui/screen.hpp"

namespace kv_ui::menus::options {

class OptionsScreen final : public screen::Screen {
 public:
  explicit OptionsScreen(bool over_world) : over_world_(over_world) {}

  void run(cx::Cx&) override {}
  screen::ScreenFlags flags() const override { return {.in_world = over_world_}; }

 private:
  bool over_world_;
};

}  // namespace kv_ui::menus::options
