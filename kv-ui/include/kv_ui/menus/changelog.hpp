#pragma once

// What's new in each release, opened once after an update.
// Stands in its opening state until the screen is built: draws nothing,
// and the back request closes it.

#include "kv_ui/screen.hpp"

namespace kv_ui::menus::changelog {

class Changelog final : public screen::Screen {
 public:
  void run(cx::Cx&) override {}
};

}  // namespace kv_ui::menus::changelog
