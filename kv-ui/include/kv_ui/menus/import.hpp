#pragma once

// Turns a saved world of the outside game into a new world, opened by the
// world list's Import.
// Stands in its opening state until the screen is built: draws nothing,
// and the back request closes it.

#include "kv_ui/screen.hpp"

namespace kv_ui::menus::import {

class ImportWorld final : public screen::Screen {
 public:
  void run(cx::Cx&) override {}
};

}  // namespace kv_ui::menus::import
