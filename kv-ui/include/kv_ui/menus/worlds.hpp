#pragma once

// The list of saved worlds, opened by Singleplayer.
// Stands in its opening state until the screen is built: draws nothing,
// and the back request closes it.

#include "kv_ui/screen.hpp"

namespace kv_ui::menus::worlds {

class WorldList final : public screen::Screen {
 public:
  void run(cx::Cx&) override {}
};

}  // namespace kv_ui::menus::worlds
