#pragma once

// The servers and local games to join.
// Stands in its opening state until the screen is built: draws nothing,
// and the back request closes it.

#include "kv_ui/screen.hpp"

namespace kv_ui::menus::multiplayer {

class Multiplayer final : public screen::Screen {
 public:
  void run(cx::Cx&) override {}
};

}  // namespace kv_ui::menus::multiplayer
