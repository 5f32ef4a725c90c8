#pragma once

// Who made the game.
// Stands in its opening state until the screen is built: draws nothing,
// and the back request closes it.

#include "kv_ui/screen.hpp"

namespace kv_ui::menus::credits {

class Credits final : public screen::Screen {
 public:
  void run(cx::Cx&) override {}
};

}  // namespace kv_ui::menus::credits
