#pragma once

// Shown over the world when the player dies: "You Died", a button to come
// back (or to watch, in a world of one life) and one to leave. It closes
// itself once the view shows the player alive again.

#include "kv_ui/screen.hpp"

#include <optional>

namespace kv_ui::screens::death {

class DeathScreen final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;
  // Escape and the pad's back button cannot leave it.
  void back(cx::Cx&) override {}
  screen::ScreenFlags flags() const override { return {.in_world = true, .hides_hotbar = true}; }

 private:
  std::optional<double> opened_;        // the view's clock at the first pass
  std::optional<double> last_respawn_;  // when the first button was last used
};

}  // namespace kv_ui::screens::death
